// The depths the page offers: the nBitCount and nOutputBits of its requests.

export const DEPTH_CHOICES = [
  { label: "16 bits", bitCount: 16, outputBits: 0 },
  { label: "8 bits", bitCount: 8, outputBits: 0 },
  { label: "4 bits", bitCount: 4, outputBits: 0 },
  { label: "1 bit", bitCount: 1, outputBits: 0 },
  { label: "24 bits", bitCount: 24, outputBits: 24 },
  { label: "32 bits", bitCount: 32, outputBits: 0 },
  { label: "24 bits reduced to 8 (256 colours)", bitCount: 24, outputBits: 8 },
  { label: "24 bits reduced to 4 (16 colours)", bitCount: 24, outputBits: 4 },
  { label: "24 bits reduced to 2 (four greys)", bitCount: 24, outputBits: 2 },
  { label: "24 bits reduced to 1 (black and white)", bitCount: 24, outputBits: 1 },
  { label: "8 bits grey", bitCount: 8, outputBits: -1 },
  { label: "4 bits grey", bitCount: 4, outputBits: -1 },
  { label: "1 bit grey", bitCount: 1, outputBits: -1 },
];
