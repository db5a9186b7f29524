// Draft picture text and drafts reload benchmark.
//
// 1. Encode and decode a 2 MB PNG as draft picture text, with the dedicated
//    codec and with QJsonDocument doing the same job.
// 2. Open the drafts tab over 10 and over 1000 drafts of about 1 MB
//    pictures, until the first screenful of tiles is painted: time, growth
//    of resident memory, and the longest task the UI thread ran meanwhile.
// The last two lines are the summary and the scale line.
#include "app/data/models/draft_image.h"
#include "app/data/models/draft_image_layers.h"
#include "app/helper/image_helper.h"
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/providers/draft_image_provider.h"
#include "framework/dependency_container.h"
#include "framework/router.h"
#include "framework/screen_frame.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Times every event the UI thread handles at the outermost level. notify()
// also runs for the events of other threads (the store's thread): those are
// not UI tasks and are passed through.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool recording = false;
    qint64 longestNs = 0;
    QByteArray longestWhat;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (m_depth > 0 || !recording) {
            ++m_depth;
            const bool r = QApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        ++m_depth;
        QElapsedTimer t;
        t.start();
        const int type = event->type();
        const bool r = QApplication::notify(receiver, event);
        const qint64 ns = t.nsecsElapsed();
        --m_depth;
        if (ns > longestNs) {
            longestNs = ns;
            longestWhat =
                QByteArray(receiver->metaObject()->className()) + " event " + QByteArray::number(type);
        }
        return r;
    }

private:
    int m_depth = 0;
};

// A PNG of about `bytes` bytes: noise does not compress.
QByteArray noisePng(int bytes, quint32 seed)
{
    const int side = int(std::sqrt(bytes / 4.0));
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = rng.generate() | 0xFF000000u; // opaque, as a coloring is
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100); // fastest level: keep the noise's size
    return png;
}

template <class F> double bestSeconds(int runs, F f)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// A page-sized draft (1536 x 2048) whose PNG is about `bytes` long: flat
// colour regions on transparency, and a block of noise that sets the size.
QByteArray draftPicture(int bytes)
{
    QImage image(1536, 2048, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(0xFFF44336), QColor(0xFF2196F3), QColor(0xFF4CAF50), QColor(0xFFFFC107)};
    for (int i = 0; i < 12; ++i) {
        p.setPen(QPen(Qt::black, 8));
        p.setBrush(colours[i % 4]);
        p.drawEllipse(QRect(60 + (i % 3) * 480, 60 + (i / 3) * 490, 420, 400));
    }
    p.end();
    auto encode = [](const QImage &i) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        i.save(&buffer, "PNG");
        return png;
    };
    // Noise costs about 3 bytes a pixel (colour; the opaque alpha packs away).
    const qsizetype flat = encode(image).size();
    const int side = qBound(16, int(std::sqrt(std::max<double>(0, bytes - flat) / 3.0)), 1000);
    QRandomGenerator rng(3);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(700 + y)) + 500;
        for (int x = 0; x < side; ++x)
            line[x] = rng.generate() | 0xFF000000u;
    }
    return encode(image);
}

long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}
long rssKb()
{
    return statusKb("VmRSS:");
}
long peakRssKb()
{
    return statusKb("VmHWM:");
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char **argv)
{
    // Own data folder: the benchmark never touches the user's drafts.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bench_drafts"));

    // --- 1. codec against QJsonDocument -------------------------------------
    const QByteArray png = noisePng(2 * 1024 * 1024, 1);
    const double pngMb = png.size() / (1024.0 * 1024.0);
    QByteArray text;
    const double encodeS = bestSeconds(5, [&] { text = DraftImage::encodePicture(png); });
    QByteArray jsonText;
    const double jsonEncodeS = bestSeconds(3, [&] {
        QJsonArray array;
        for (char c : png)
            array.append(int(quint8(c)));
        jsonText = QJsonDocument(array).toJson(QJsonDocument::Compact);
    });
    if (jsonText != text) {
        std::fprintf(stderr, "the codec and QJsonDocument disagree\n");
        return 1;
    }
    QByteArray decoded;
    const double decodeS =
        bestSeconds(5, [&] { decoded = DraftImage::decodePicture(text).value_or(QByteArray()); });
    QByteArray jsonDecoded;
    const double jsonDecodeS = bestSeconds(
        3, [&] { jsonDecoded = ImageHelper::getImageBinary(QJsonDocument::fromJson(text).array()); });
    if (decoded != png || jsonDecoded != png) {
        std::fprintf(stderr, "round trip failed\n");
        return 1;
    }
    std::printf("picture: %d bytes PNG, %lld bytes text (%.2f chars per byte)\n", int(png.size()),
                qint64(text.size()), double(text.size()) / png.size());
    std::printf("encode: codec %.2f ms (%.0f MB/s), QJsonDocument %.2f ms (%.1f MB/s), speedup %.1fx\n",
                encodeS * 1e3, pngMb / encodeS, jsonEncodeS * 1e3, pngMb / jsonEncodeS,
                jsonEncodeS / encodeS);
    std::printf(
        "decode: codec %.2f ms (%.0f MB/s of picture, %.0f MB/s of text), QJsonDocument %.2f ms (%.1f MB/s), "
        "speedup %.1fx\n",
        decodeS * 1e3, pngMb / decodeS, text.size() / (1024.0 * 1024.0) / decodeS, jsonDecodeS * 1e3,
        pngMb / jsonDecodeS, jsonDecodeS / decodeS);

    // --- 2. first screenful of the drafts tab: 10 and 1000 drafts ------------
    // Each draft is a page-sized picture of about 1 MB saved as the app saves
    // it: picture text plus a stored thumbnail. One picture serves every id.
    const QByteArray draftPng = draftPicture(1024 * 1024);
    const QByteArray draftText = DraftImage::encodePicture(draftPng);
    DraftImageLayers layers;
    layers.thumbnail = DraftImageLayers::makeThumbnail(draftPng);
    layers.colourLayer = draftPng;
    std::printf("draft: %d bytes PNG (%lld bytes text), thumbnail %d bytes\n", int(draftPng.size()),
                qint64(draftText.size()), int(layers.thumbnail.size()));
    auto saveDrafts = [&](int from, int to) {
        QElapsedTimer t;
        t.start();
        QFuture<DraftImage> last;
        for (int id = from; id <= to; ++id)
            last = DraftImageProvider::db().saveDraft(DraftImage(id, draftText, {}, {}), layers);
        last.waitForFinished();
        std::printf("store: drafts %d to %d written in %.1f s\n", from, to, t.elapsed() / 1000.0);
    };

    ScreenFrame frame;
    frame.resize(800, 600);
    frame.router()->addRoute({QStringLiteral("/blank"), [] { return new QWidget; }, nullptr});
    frame.router()->addRoute({QStringLiteral("/draft-image"),
                              [] { return static_cast<QWidget *>(new DraftImageView); },
                              std::make_shared<DraftImageBinding>()});
    frame.show();
    frame.router()->toNamed(QStringLiteral("/blank"));
    spin(100);

    // Opens the tab and answers the time until every tile on screen has its
    // picture painted; the tab is closed again afterwards.
    struct Open {
        double ms = 0;
        long rssGrowthKb = 0;
        int tiles = 0;
        int readRows = 0;
    };
    auto openTab = [&]() -> Open {
        Open r;
        const long rssBefore = rssKb();
        app.longestNs = 0;
        app.recording = true;
        QElapsedTimer t;
        t.start();
        frame.router()->toNamed(QStringLiteral("/draft-image"));
        auto *view = qobject_cast<DraftImageView *>(frame.router()->currentPage());
        QEventLoop loop;
        QObject::connect(view, &DraftImageView::tilesReady, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (!view->shownTilesReady())
            loop.exec();
        view->grid()->viewport()->repaint(); // the tiles on screen, painted
        r.ms = t.nsecsElapsed() / 1e6;
        app.recording = false;
        r.rssGrowthKb = rssKb() - rssBefore;
        const auto [first, last] = view->shownRows();
        r.tiles = last - first + 1;
        for (int row = 0; row < view->tiles()->rowCount(); ++row)
            r.readRows += view->tiles()->stateAt(row) != DraftTileModel::NotLoaded;
        for (int row = first; row <= last; ++row)
            if (view->tiles()->stateAt(row) != DraftTileModel::Ready) {
                std::fprintf(stderr, "tile %d did not show its picture\n", row);
                std::exit(1);
            }
        spin(300); // the screenful around it is read meanwhile, as when the user looks
        frame.router()->back();
        spin(50);
        return r;
    };
    auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    constexpr int runs = 7;

    // 1000 drafts first, opened with nothing warmed but the empty tab, then
    // 990 of them deleted for the 10-draft figure.
    openTab(); // the empty tab: the view's code and fonts
    saveDrafts(1, 1000);
    spin(100);
    const Open firstOpen = openTab();
    const double firstLongest = app.longestNs / 1e6;
    const QByteArray firstWhat = app.longestWhat;
    QList<double> large{firstOpen.ms};
    for (int i = 1; i < runs; ++i)
        large << openTab().ms;
    const double ms1000 = median(large);

    QFuture<void> deleted;
    for (int id = 11; id <= 1000; ++id)
        deleted = DraftImageProvider::db().deleteDraftImage(id);
    deleted.waitForFinished();
    QList<double> small;
    for (int i = 0; i < runs; ++i)
        small << openTab().ms;
    const double ms10 = median(small);
    std::printf("10 drafts: first screenful in %.1f ms (median of %d)\n", ms10, runs);
    std::printf("1000 drafts: first screenful (%d tiles) in %.1f ms (median of %d; first open %.1f ms, "
                "resident memory +%.1f MB, %d of 1000 tiles read, longest UI task %.1f ms (%s))\n",
                firstOpen.tiles, ms1000, runs, firstOpen.ms, firstOpen.rssGrowthKb / 1024.0,
                firstOpen.readRows, firstLongest, firstWhat.constData());
    std::printf("memory: peak resident %ld kB\n", peakRssKb());

    std::printf("summary: decode_speedup_vs_qjson=%.1f decode_mb_per_s=%.0f max_ui_task_ms=%.1f\n",
                jsonDecodeS / decodeS, pngMb / decodeS, firstLongest);
    std::printf("scale: first_screen_ms_1000=%.1f rss_growth_mb_1000=%.1f first_screen_1000_over_10=%.2f\n",
                ms1000, firstOpen.rssGrowthKb / 1024.0, ms1000 / ms10);
    return 0;
}
