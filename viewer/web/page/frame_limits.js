// Bounds on what the page accepts from a device, the same as the desktop
// viewer's: a hostile device must not make the tab allocate without limit.

// Largest frame reply payload, and largest frame after decompression.
export const MAX_FRAME_BYTES = 256 * 1024 * 1024;

// Largest width or height a frame may claim.
export const MAX_FRAME_DIMENSION = 32768;

// Largest pixel count a frame may claim: its RGBA form stays within 256 MiB.
export const MAX_FRAME_PIXELS = 2 ** 26;
