// The yardstick of the start-up benchmark: a Qt Widgets program that shows
// one empty window, reports its first painted frame and exits.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_reported)
            return;
        m_reported = true;
        QTimer::singleShot(0, this, [this] {
            std::printf("first-frame\n");
            std::fflush(stdout);
            close();
        });
    }

private:
    bool m_reported = false;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window w;
    w.resize(1100, 800);
    w.show();
    return app.exec();
}
