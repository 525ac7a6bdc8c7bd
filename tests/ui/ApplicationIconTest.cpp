#include "ui/ApplicationIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(ApplicationIcon, HoldsEveryDrawnSizeFromTheBuiltInImages) {
    const QIcon icon = ApplicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
        // The image itself, not one scaled from another size; it is not blank.
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size; // the corner is transparent
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size; // the page is opaque
    }
}

} // namespace
} // namespace vantor
