/*
 * The makers below write object bodies as text and hand them to pdfOf(), which numbers them by
 * their place in the list and adds the header, cross-reference table and trailer. References such
 * as "3 0 R" therefore depend on the list's order.
 */
#include "support/pdf_files.h"

namespace TestSupport {
QByteArray pdfOf(const QList<QByteArray> &objects, const QByteArray &trailer)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended: the first is 9, the length of the header line.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, so offsets are padded to ten digits: 9 becomes
    // 0000000009.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailer +
           " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray manyPagesPdf(int pages)
{
    const QByteArray drawing = "8 w 20 20 m 180 180 l S";
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray(),
                              "<< /Length " + QByteArray::number(drawing.size()) + " >>\nstream\n" + drawing +
                                  "\nendstream"};
    QByteArray kids;
    // Pages follow three shared objects, so page i is object 4 + i; the kids must name the numbers
    // the appends produce.
    for (int i = 0; i < pages; ++i) {
        kids += QByteArray::number(4 + i) + " 0 R ";
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 3 0 R >>");
    }
    // Fills the empty place kept for object 2, now that the kids are known.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    return pdfOf(objects);
}

// Encrypted with the standard handler, and no empty user password opens it:
// its /U was made from some other password.
QByteArray encryptedPdf()
{
    const QByteArray o(32, '\x5a'), u = QByteArray::fromHex("8d3c1a77e0f2b6c94411a3d07e5b2c6f"
                                                            "19d2e4a8b07c35f6a1e9d04b72c8f315");
    // The trailer's /Encrypt names object 4, so the encryption dictionary must stay fourth.
    return pdfOf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
         "<< /Filter /Standard /V 1 /R 2 /O <" + o.toHex() + "> /U <" + u.toHex() + "> /P -4 >>"},
        "/Encrypt 4 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]");
}
QByteArray selfReferencingPdf()
{
    // Object 2 names itself first, then the real page; /Count covers both entries.
    return pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
}
} // namespace TestSupport
