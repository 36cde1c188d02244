// How large the canvas is shown, and what the tab is called.
import assert from "node:assert/strict";
import { test } from "node:test";

import { canvasSize } from "../../../viewer/web/page/canvas_fit.js";
import { tabTitle } from "../../../viewer/web/page/tab_title.js";

test("fit scales smoothly either way, keeping the shape; 1:1 keeps device pixels", () => {
  const cases = [
    // screen, view, mode, shown
    [[240, 320], [800, 600], "fit", [450, 600]],
    [[240, 320], [250, 1000], "fit", [250, 333]],
    [[1920, 1080], [800, 600], "fit", [800, 450]],
    [[240, 320], [240, 320], "fit", [240, 320]],
    [[1920, 1080], [800, 600], "actual", [1920, 1080]],
    [[240, 320], [800, 600], "actual", [240, 320]],
  ];
  for (const [[width, height], [viewWidth, viewHeight], mode, [shownWidth, shownHeight]] of cases) {
    assert.deepEqual(canvasSize({ width, height }, { width: viewWidth, height: viewHeight }, mode),
                     { width: shownWidth, height: shownHeight }, `${width}x${height} in ${viewWidth}x${viewHeight}, ${mode}`);
  }
});

test("the tab names the device and its screen once known", () => {
  assert.equal(tabTitle("10.0.0.2:1024", { width: 240, height: 320 }), "Lumivue - 10.0.0.2:1024 - 240x320");
  assert.equal(tabTitle("10.0.0.2:1024", null), "Lumivue - 10.0.0.2:1024");
  assert.equal(tabTitle("", { width: 240, height: 320 }), "Lumivue - 240x320");
});
