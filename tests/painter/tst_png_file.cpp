/*
 * Encodes pictures of several formats as PNG, reads them back with QImage's own decoder and
 * compares the pixels, and checks that a null picture gives empty bytes and an error text.
 */
#include "painter/codec/png_file.h"

#include <QtTest>
#include <cstring>

class TestPngFile : public QObject {
    Q_OBJECT
private slots:
    void decodesToTheSamePixels_data()
    {
        QTest::addColumn<QImage>("image");
        // Colours with every level of transparency: a drawing's colour layer.
        QImage layer(64, 32, QImage::Format_ARGB32_Premultiplied);
        // setPixel() stores the value as given, so the colour must be premultiplied first to suit
        // the layer's format.
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x)
                layer.setPixel(x, y,
                               qPremultiply(qRgba(x * 4, 255 - y * 8, (x * y) & 0xFF, (x * 4 + y) & 0xFF)));
        QTest::newRow("translucent colours") << layer;
        // A fill's mask.
        QImage mask(33, 17, QImage::Format_Grayscale8);
        mask.fill(0);
        // Row y gets nine white bytes from column y on: columns 3 to 11 in row 3, 11 to 19 in row
        // 11.
        for (int y = 3; y < 12; ++y)
            std::memset(mask.scanLine(y) + y, 0xFF, 9);
        QTest::newRow("grey mask") << mask;
        QImage page(40, 40, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.setPixel(7, 9, qRgb(1, 2, 3));
        QTest::newRow("opaque page") << page;
    }
    void decodesToTheSamePixels()
    {
        QFETCH(QImage, image);
        const QByteArray bytes = PngFile::encode(image);
        QVERIFY(bytes.startsWith("\x89PNG"));
        const QImage back = QImage::fromData(bytes, "PNG");
        QCOMPARE(back.size(), image.size());
        // The decoder chooses its own format, and images of different formats do not compare
        // equal.
        QCOMPARE(back.convertToFormat(image.format()), image);
    }

    void nothingForNoPicture()
    {
        QString error;
        QVERIFY(PngFile::encode(QImage(), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPngFile)
#include "tst_png_file.moc"
