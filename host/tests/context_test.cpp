// The application context: identity, window settings and the default icon built from the SVG.
#include "context/context.h"

#include <gtest/gtest.h>

#include <array>

#include "context/default_icon.h"

namespace querrin {
namespace {

TEST(Context, DescribesTheApplicationAndItsOneWindow) {
  const Context context = build_context();
  EXPECT_EQ(context.identity.product_name, "querrin_app");
  EXPECT_EQ(context.identity.version, "0.1.0");
  EXPECT_EQ(context.identity.identifier, "com.tovaris.querrin");

  const WindowSettings& window = context.main_window;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(window.title, "Querrin");
  EXPECT_EQ(window.width, 1600);
  EXPECT_EQ(window.height, 900);
  EXPECT_TRUE(window.center);
  EXPECT_TRUE(window.maximized);
  EXPECT_TRUE(window.visible);
  EXPECT_TRUE(window.focus);
  EXPECT_TRUE(window.resizable);
  EXPECT_EQ(window.icon.pixels, context.default_icon.pixels);
}

TEST(DefaultIcon, IsTheRendered256SquareRgbaPicture) {
  const RgbaImage icon = default_icon();
  ASSERT_EQ(icon.width, 256);
  ASSERT_EQ(icon.height, 256);
  EXPECT_EQ(kDefaultIconBytes, 262144u);
  // Pixels of the picture: the transparent corner outside the rounded square, its blue face, and
  // the white ring of the magnifier (x, y from the top-left corner).
  const auto pixel = [&icon](int x, int y) {
    const std::uint8_t* p = icon.pixels + (static_cast<std::size_t>(y) * 256 + x) * 4;
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 0)[3], 0);
  EXPECT_EQ(pixel(20, 128), (std::array<int, 4>{0x2f, 0x6f, 0xde, 255}));
  EXPECT_EQ(pixel(112, 56), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(pixel(230, 40), (std::array<int, 4>{0x2f, 0x6f, 0xde, 255}));
}

}  // namespace
}  // namespace querrin
