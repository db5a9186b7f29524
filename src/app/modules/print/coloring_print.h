#pragma once
// Printing and "Save as" for the coloring screen: print() opens the preview
// of the drawing as it is now, saveAs() asks where to write it (PNG, JPEG or
// PDF) and writes it on a worker, remembering the folder for the next time
// (the screen's shortcuts, Ctrl+P and Ctrl+Shift+S, call them). The picture saved to the gallery is another
// path and stays so.
#include "app/modules/print/page_exporter.h"
#include "app/modules/print/page_line_source.h"

#include <QFuture>
#include <QObject>
#include <functional>

class PagePrintDialog;
class PaintDocument;
class QWidget;

class ColoringPrint : public QObject {
    Q_OBJECT
public:
    using DocumentSource = std::function<PaintDocument()>;

    // For `screen`, which gives the drawing by `document`; its page's lines
    // print from `lines` (none: from the page picture).
    ColoringPrint(QWidget *screen, DocumentSource document, PageLineSource lines = {});

    // The preview of the drawing, as colored (nothing while it has no page).
    PagePrintDialog *print();
    // Asks for the file, then saveTo.
    void saveAs();
    // Writes the drawing to `fileName` (its suffix picks the format) on a
    // worker; a notice says where it went, or that it could not be written.
    QFuture<PageExporter::Result> saveTo(const QString &fileName);

    // The preference holding the folder last saved to.
    static inline const QString folderKey = QStringLiteral("save_as_folder");

private:
    QString chooseFile() const;

    QWidget *m_screen;
    DocumentSource m_document;
    PageLineSource m_lines;
};
