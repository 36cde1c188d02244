#include "viewer/protocol/png_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "viewer/png_reading.h"
#include "viewer/protocol/error.h"

namespace lumivue::client {
namespace {

class PngWriterTest : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(path_.c_str()); }

  RgbaImage readBack() {
    const auto image = testing::readPng(path_);
    EXPECT_TRUE(image) << path_;
    return image.value_or(RgbaImage{});
  }

  std::string path_ = ::testing::TempDir() + "lumivue_png_" + std::to_string(getpid()) + ".png";
};

TEST_F(PngWriterTest, RoundTrip) {
  RgbaImage image;
  image.width = 3;
  image.height = 2;
  image.pixels = {255, 0,  0,  255, 0,  255, 0,   255, 0,   0,   255, 255,   // top row
                  12,  34, 56, 255, 78, 90,  123, 255, 200, 201, 202, 255};  // bottom row
  writePng(image, path_);
  const RgbaImage back = readBack();
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST_F(PngWriterTest, UnwritablePathIsAFileError) {
  RgbaImage image;
  image.width = 1;
  image.height = 1;
  image.pixels = {1, 2, 3, 255};
  try {
    writePng(image, ::testing::TempDir() + "no/such/folder/x.png");
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::File);
  }
}

TEST_F(PngWriterTest, InconsistentImageIsRefused) {
  RgbaImage image;
  image.width = 2;
  image.height = 2;
  image.pixels.resize(15);
  EXPECT_THROW(writePng(image, path_), ClientError);
  EXPECT_THROW(writePng(RgbaImage{}, path_), ClientError);
}

}  // namespace
}  // namespace lumivue::client
