#pragma once
// "Print blank page" from wherever a page is shown: the preview of the page's
// lines alone, with nothing coloured, from its picture.
#include "app/modules/print/page_line_source.h"

#include <QString>

class PagePrintDialog;
class QImage;
class QWidget;

class PrintBlankPage {
public:
    // The preview of `pagePicture` (its lines), Blank chosen; nothing when
    // the picture is null. The sheet's lines print from `lines` when given.
    static PagePrintDialog *open(QWidget *parent, const QImage &pagePicture, const PageLineSource &lines = {});
    // The same once the page's picture at `url` has come through the image
    // loader; a notice when it cannot be had.
    static void openUrl(QWidget *parent, const QString &url);
    // The same for draft `id`, from its stored page picture (a draft saved
    // without one has no blank page: a notice says so).
    static void openDraft(QWidget *parent, qint64 id);
    // The same for picture `id` of My pages, from its stored file as it
    // opens for coloring (a scan made into lines; an SVG document printed
    // from its vectors); `name` is told when it cannot be read.
    static void openStored(QWidget *parent, qint64 id, const QString &name);
};
