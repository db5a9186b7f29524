#pragma once
// PDF files written by hand for the tests: the bytes of each object laid out
// with a correct cross-reference table, so a file of thousands of pages is
// made in a moment.
#include <QByteArray>
#include <QList>

namespace TestSupport {
// A PDF of the given objects (numbered from 1) and trailer entries; object 1
// is the catalog.
QByteArray pdfOf(const QList<QByteArray> &objects, const QByteArray &trailer = {});
// `pages` pages of 200 x 200 points sharing one drawing (a thick diagonal
// from the bottom left to the top right, 8 points wide), in one flat page tree.
QByteArray manyPagesPdf(int pages);
// One page encrypted with the standard handler, which no empty password opens.
QByteArray encryptedPdf();
// A page tree whose root lists itself among its kids, beside one page:
// the PDF library walks it for ever.
QByteArray selfReferencingPdf();
} // namespace TestSupport
