#include "font_art.h"

#include <array>
#include <charconv>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr int kSize = 5;
constexpr int kMinCode = 1;
constexpr int kMaxCode = 128;

using Glyph = std::array<std::array<bool, kSize>, kSize>;  // [row][column]

struct Slot {
    std::optional<Glyph> glyph;
    int line = 0;  // where it was defined, for duplicate reports
};

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Trailing blanks and CR (from DOS line ends) are invisible in an editor.
std::string Strip_Right(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

bool Looks_Like_Row(const std::string& s) {
    return !s.empty() && s.find_first_not_of("#.") == std::string::npos;
}

std::optional<int> Parse_Int(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string Describe(int code) {
    if (code > 32 && code < 127) return std::string("'") + char(code) + "'";
    return "code " + std::to_string(code);
}

}  // namespace

bool Encode_Font_Art(const std::string& text, std::vector<unsigned char>& out,
                     std::string& error) {
    out.clear();
    std::array<Slot, kMaxCode + 1> slots{};
    bool lowercase_copies = false;
    std::optional<std::pair<int, int>> required;
    int required_line = 0;

    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    auto fail = [&](int line, const std::string& msg) {
        error = "line " + std::to_string(line) + ": " + msg;
        out.clear();
        return false;
    };

    while (std::getline(in, raw)) {
        ++line_no;
        std::string t = Trim(raw);
        if (t.empty()) continue;
        if (t == "#" || t.rfind("# ", 0) == 0) continue;  // rows never hold spaces
        if (Looks_Like_Row(t))
            return fail(line_no, "glyph row outside a glyph (too many rows?)");

        std::istringstream words(t);
        std::string word;
        words >> word;
        int code = -1;
        if (word == "char") {
            // Taken literally so that '#', '.' and the like can be named too.
            std::string rest = Trim(t.substr(4));
            if (t.size() < 5 || t[4] != ' ' || rest.size() != 1)
                return fail(line_no, "'char' needs exactly one character "
                                     "(use 'code N' for space)");
            code = static_cast<unsigned char>(rest[0]);
        } else if (word == "code") {
            std::string rest = Trim(t.substr(4));
            auto v = Parse_Int(rest);
            if (!v || *v < kMinCode || *v > kMaxCode)
                return fail(line_no, "'code' needs a number from 1 to 128, got '" +
                                         rest + "'");
            code = *v;
        } else if (word == "lowercase-copies-capitals") {
            if (!Trim(t.substr(word.size())).empty())
                return fail(line_no, "'lowercase-copies-capitals' takes no arguments");
            lowercase_copies = true;
            continue;
        } else if (word == "require") {
            std::string a, b, extra;
            words >> a >> b;
            auto lo = Parse_Int(a), hi = Parse_Int(b);
            if (!lo || !hi || (words >> extra) || *lo < kMinCode ||
                *hi > kMaxCode || *lo > *hi)
                return fail(line_no, "'require' needs two codes LOW HIGH within 1..128");
            required = {*lo, *hi};
            required_line = line_no;
            continue;
        } else {
            return fail(line_no, "unknown directive '" + word + "'");
        }

        if (code < kMinCode || code > kMaxCode)
            return fail(line_no, Describe(code) + " is outside 1..128");
        if (slots[code].glyph)
            return fail(line_no, "duplicate " + Describe(code) +
                                     " (first defined on line " +
                                     std::to_string(slots[code].line) + ")");

        const int header_line = line_no;
        Glyph g{};
        for (int r = 0; r < kSize; ++r) {
            if (!std::getline(in, raw))
                return fail(line_no, Describe(code) + " from line " +
                                         std::to_string(header_line) + " has only " +
                                         std::to_string(r) + " of 5 rows");
            ++line_no;
            // An indented row would shift the glyph, so only the right side
            // is forgiven.
            std::string row = Strip_Right(raw);
            if (!Looks_Like_Row(row)) {
                if (Looks_Like_Row(Trim(row)))
                    return fail(line_no, "row must not be indented");
                if (!row.empty() && (row[0] == '#' || row[0] == '.')) {
                    char bad = row[row.find_first_not_of("#.")];
                    return fail(line_no, std::string("bad character '") + bad +
                                             "' in row (use only '#' and '.')");
                }
                return fail(line_no, Describe(code) + " from line " +
                                         std::to_string(header_line) + " has only " +
                                         std::to_string(r) + " of 5 rows");
            }
            if (row.size() != kSize)
                return fail(line_no, "row is " + std::to_string(row.size()) +
                                         " columns wide, expected 5");
            for (int c = 0; c < kSize; ++c) g[r][c] = row[c] == '#';
        }
        slots[code].glyph = g;
        slots[code].line = header_line;
    }

    if (lowercase_copies)
        for (int c = 'a'; c <= 'z'; ++c)
            if (!slots[c].glyph) slots[c] = slots[c - 'a' + 'A'];

    if (required) {
        std::string missing;
        for (int c = required->first; c <= required->second; ++c)
            if (!slots[c].glyph) missing += (missing.empty() ? "" : ", ") + Describe(c);
        if (!missing.empty())
            return fail(required_line, "required glyphs missing: " + missing);
    }

    for (int code = kMinCode; code <= kMaxCode; ++code) {
        if (!slots[code].glyph) continue;
        const Glyph& g = *slots[code].glyph;
        out.push_back(static_cast<unsigned char>(code));
        // The game reads cells column by column as 16-bit little-endian.
        for (int c = 0; c < kSize; ++c)
            for (int r = 0; r < kSize; ++r) {
                out.push_back(g[r][c] ? 1 : 0);
                out.push_back(0);
            }
    }
    out.push_back(0);
    error.clear();
    return true;
}
