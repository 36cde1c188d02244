#include "viewer/app/usage.h"

namespace lumivue::viewer {

void printUsage(std::ostream& out) {
  out << "usage: lumivue-viewer connect HOST[:PORT] [DEPTH] [--scale N] [--max-fps N] [--frames N]\n"
         "       lumivue-viewer listen [[HOST:]PORT] [DEPTH] [--scale N] [--max-fps N] [--frames N]\n"
         "       lumivue-viewer info HOST[:PORT]\n"
         "       lumivue-viewer snapshot HOST[:PORT] [DEPTH] [--output-bits M] [--compress] [--out FILE]\n"
         "       lumivue-viewer tap HOST[:PORT] X Y\n"
         "       lumivue-viewer key HOST[:PORT] VK [--down | --up]\n"
         "       lumivue-viewer type HOST[:PORT] TEXT\n"
         "       lumivue-viewer web HOST[:PORT] [--http [ADDR:]PORT]\n"
         "       lumivue-viewer web --listen [[HOST:]PORT] [--http [ADDR:]PORT]\n"
         "every command that talks to a device also takes --timeout MS (default 10000)\n"
         "\n"
         "  connect    show the device's live screen in a window and work it with mouse and keyboard\n"
         "  listen     wait for the device to connect out to this viewer, then as connect\n"
         "  info       print the device's screen size and depth\n"
         "  snapshot   capture the whole screen once and save it as a PNG file\n"
         "  tap        tap the stylus on pixel X, Y\n"
         "  key        press and release a key by its virtual-key code (decimal or 0x..)\n"
         "  type       type UTF-8 text: keys of a US keyboard, other characters up to U+07FF pasted\n"
         "  web        serve a page that shows and works the device in a browser; prints its address\n"
         "\n"
         "  HOST[:PORT]        device host name or IPv4 address; PORT defaults to 1024\n"
         "  [HOST:]PORT        listen: local port (default 1024) on every address unless HOST is given\n"
         "  DEPTH:\n"
         "    --bits N         1, 4, 8, 16, 24 or 32 bits per pixel (default 16)\n"
         "    --reduce M       a 24-bit capture reduced on the device to 1, 2 (four greys), 4 or 8 bits\n"
         "    --grey           with --bits 1, 4 or 8: grey colour table\n"
         "  --scale N          window pixels per device pixel, 1 to 8 (default 1)\n"
         "  --max-fps N        at most N frame requests a second, 0 for no limit (default 30)\n"
         "  --frames N         end after N frames (default: run until the window is closed)\n"
         "  --output-bits M    snapshot with --bits 24: 1, 2, 4, 8 or 24; negative M compresses in bytes\n"
         "  --compress         snapshot: ask for a compressed reply\n"
         "  --out FILE         snapshot: output file, default snapshot.png\n"
         "  --down, --up       key: only press, or only release\n"
         "  --timeout MS       longest wait for the device to answer\n"
         "  --listen           web: wait for the device to connect out, on [HOST:]PORT (default every address, 1024)\n"
         "  --http [ADDR:]PORT web: where the page is served (default 127.0.0.1:8080)\n";
}

}  // namespace lumivue::viewer
