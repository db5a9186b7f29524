#pragma once
// A coloring screen as a user meets it: in a frame of its own at a given
// window size, shown offscreen, over the home route, with a page whose lines
// are a border along its edges and a ring in its middle, and a background of
// the given proportions in place. The catalog host it asks for the
// background takes the request and never answers, so nothing arrives
// behind the test's back.
#include <QImage>
#include <QSize>
#include <QTcpServer>
#include <memory>

class PaintWidget;
class QuilloPainter;
class Router;
class ScreenFrame;

class ColoringScreen {
public:
    explicit ColoringScreen(QSize window = QSize(1000, 760), QSize background = QSize(600, 800));
    ~ColoringScreen();

    ScreenFrame *frame() const { return m_frame.get(); }
    Router *router() const;
    PaintWidget *screen() const { return m_screen; }
    QuilloPainter *page() const;
    // The screen was built and shown (QVERIFY it: a failed start says so).
    bool isReady() const { return m_screen != nullptr; }

    // The page picture: black lines on transparency, 600 x 800.
    static QImage pagePicture();
    // Where the ring's inside is, as a fraction of the page.
    static constexpr double ringCentreX = 0.5, ringCentreY = 0.5;

    // The language of the texts: "en_US" or "vi_VN" (every screen rereads).
    static void useLanguage(const QString &table);

private:
    QTcpServer m_silentHost;
    std::unique_ptr<ScreenFrame> m_frame;
    PaintWidget *m_screen = nullptr;
};
