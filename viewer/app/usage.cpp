#include "app/usage.h"

namespace lumivue::viewer {

void printUsage(std::ostream& out) {
  out << "usage: lumivue-viewer info HOST[:PORT]\n"
         "       lumivue-viewer snapshot HOST[:PORT] --bits N [--output-bits M] [--grey] [--compress]\n"
         "                      [--out FILE.png]\n"
         "\n"
         "  info       print the device's screen size and depth\n"
         "  snapshot   capture the whole screen once and save it as a PNG file\n"
         "\n"
         "  HOST               device host name or IPv4 address; PORT defaults to 1024\n"
         "  --bits N           capture depth: 1, 4, 8, 16, 24 or 32\n"
         "  --output-bits M    with --bits 24: reduce to 1, 2, 4 or 8 bits, or 24 to keep\n"
         "                     full colour (a negative M compresses in single bytes)\n"
         "  --grey             with --bits 1, 4 or 8: grey colour table\n"
         "  --compress         ask for a compressed reply\n"
         "  --out FILE         output file, default snapshot.png\n";
}

}  // namespace lumivue::viewer
