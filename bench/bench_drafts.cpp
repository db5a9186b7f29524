// Draft picture text and drafts reload benchmark.
//
// 1. Encode and decode a 2 MB PNG as draft picture text, with the dedicated
//    codec and with QJsonDocument doing the same job.
// 2. Reload a drafts screen holding 50 drafts of 1 MB pictures each, until
//    every tile can paint, timing each task the UI thread runs meanwhile.
// The last line is the summary.
#include "app/data/models/draft_image.h"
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
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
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

long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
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

    // --- 2. reload of 50 drafts of 1 MB -------------------------------------
    const int drafts = 50;
    const QByteArray draftPng = noisePng(1024 * 1024, 2);
    const QByteArray draftText = DraftImage::encodePicture(draftPng);
    {
        QElapsedTimer t;
        t.start();
        for (int id = 1; id <= drafts; ++id)
            DraftImageProvider::db()
                .insertDraftImage(DraftImage(id, draftText, QStringLiteral("c"), QString()))
                .waitForFinished();
        std::printf("store: %d drafts of %d bytes PNG (%lld bytes text) written in %.0f ms\n", drafts,
                    int(draftPng.size()), qint64(draftText.size()), t.elapsed() * 1.0);
    }

    ScreenFrame frame;
    frame.resize(800, 600);
    frame.router()->addRoute({QStringLiteral("/draft-image"),
                              [] { return static_cast<QWidget *>(new DraftImageView); },
                              std::make_shared<DraftImageBinding>()});
    frame.show();
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();

    auto runUntilTilesReady = [&](const std::function<void()> &start, DraftImageView **viewOut) {
        QEventLoop loop;
        QElapsedTimer t;
        bool started = false;
        app.longestNs = 0;
        app.recording = true;
        t.start();
        start();
        DraftImageView *view =
            *viewOut ? *viewOut : qobject_cast<DraftImageView *>(frame.router()->currentPage());
        *viewOut = view;
        auto *controller = lookUp<DraftImageController>();
        auto check = [&] {
            if (!controller->isLoading.value() && view->tiles()->rowCount() == drafts &&
                view->tiles()->pendingCount() == 0)
                loop.quit();
        };
        QObject::connect(view, &DraftImageView::tilesReady, &loop, check);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        poll.start(20);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        started = true;
        loop.exec();
        // Let the last tiles paint.
        QEventLoop paint;
        QTimer::singleShot(0, &paint, &QEventLoop::quit);
        paint.exec();
        app.recording = false;
        Q_UNUSED(started)
        return t.nsecsElapsed() / 1e6;
    };

    DraftImageView *view = nullptr;
    const double firstMs =
        runUntilTilesReady([&] { frame.router()->toNamed(QStringLiteral("/draft-image")); }, &view);
    const double firstLongest = app.longestNs / 1e6;
    const QByteArray firstWhat = app.longestWhat;
    if (view->tiles()->rowCount() != drafts || view->tiles()->pendingCount() != 0) {
        std::fprintf(stderr, "the drafts did not all show\n");
        return 1;
    }
    int broken = 0;
    for (int r = 0; r < drafts; ++r)
        broken += view->tiles()->stateAt(r) != DraftTileModel::Ready;
    std::printf("first load: every tile ready in %.0f ms; longest UI task %.1f ms (%s); %d broken tiles\n",
                firstMs, firstLongest, firstWhat.constData(), broken);

    const double reloadMs =
        runUntilTilesReady([&] { lookUp<DraftImageController>()->getAllDraftImages(); }, &view);
    const double reloadLongest = app.longestNs / 1e6;
    std::printf("reload: every tile ready in %.0f ms; longest UI task %.1f ms (%s)\n", reloadMs,
                reloadLongest, app.longestWhat.constData());
    std::printf("memory: peak resident %ld kB; one reload holds %lld kB of picture text\n", peakRssKb(),
                qint64(draftText.size()) * drafts / 1024);

    const double maxUi = std::max(firstLongest, reloadLongest);
    std::printf("summary: decode_speedup_vs_qjson=%.1f decode_mb_per_s=%.0f max_ui_task_ms=%.1f\n",
                jsonDecodeS / decodeS, pngMb / decodeS, maxUi);
    return 0;
}
