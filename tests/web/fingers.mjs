// SPDX-License-Identifier: GPL-2.0-or-later
// Fingers on a phone, for the tests of the guests' page: the DevTools protocol's touch and
// device emulation in a page's own session (playwright's newCDPSession).
export class Fingers {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.down = new Map(); // id: {x, y, id}
  }
  // Upright or sideways, as a phone with a screen three device pixels to the CSS pixel.
  async Turn_Phone({ width, height }) {
    await this.cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    await this.cdp.send("Emulation.setDeviceMetricsOverride", {
      width, height, deviceScaleFactor: 3, mobile: true,
      screenOrientation:
        width < height ? { type: "portraitPrimary", angle: 0 } : { type: "landscapePrimary", angle: 90 },
    });
  }
  // A start or a move tells every finger down; an end the fingers lifted, a cancel none (all).
  Send(type, touchPoints = [...this.down.values()]) {
    return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  Put(id, [x, y]) {
    this.down.set(id, { x, y, id });
    return this.Send("touchStart");
  }
  Move(id, [x, y]) {
    this.down.set(id, { x, y, id });
    return this.Send("touchMove");
  }
  Lift(id) {
    const point = this.down.get(id);
    this.down.delete(id);
    return this.Send("touchEnd", [point]);
  }
  async Tap(x, y) {
    await this.Put(9, [x, y]);
    await this.Lift(9);
  }
  async Tap_On(selector) {
    await this.Tap(...(await this.Middle(selector)));
  }
  // Where to touch: the middle of an element, or of a game pixel of the 320 x 200 picture.
  async Middle(selector) {
    const box = await this.page.locator(selector).boundingBox();
    return [box.x + box.width / 2, box.y + box.height / 2];
  }
  async Game_Pixel(x, y, width = 320, height = 200) {
    const box = await this.page.locator("#picture").boundingBox();
    return [box.x + ((x + 0.5) * box.width) / width, box.y + ((y + 0.5) * box.height) / height];
  }
}
