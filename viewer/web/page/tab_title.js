// The tab's title: which device, and its screen once known, so that one tab
// among many is found.

export function tabTitle(device, screen) {
  const parts = ["Lumivue"];
  if (device) parts.push(device);
  if (screen) parts.push(`${screen.width}x${screen.height}`);
  return parts.join(" - ");
}
