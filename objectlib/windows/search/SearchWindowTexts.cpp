/*
 * Turns values into what is shown or written at the edge of the search windows: quoted fields, the
 * closing message of a run, pictures with a transparent ground and encoded export bytes. The
 * functions share no state, so they can be called in any order. Each works on its own copy and
 * leaves the caller's data unchanged.
 */
#include "SearchWindowTexts.h"

#include "../../resources/LibraryPicture.h"

#include <ui/MessageBox.h>

#include <QStringEncoder>

namespace kxlib::SearchWindowTexts {

QString Qualify(const QString& text, QChar qualifier, QChar delimiter)
{
    if (!text.contains(qualifier) && !text.contains(delimiter) && !text.contains(QStringLiteral("\r\n"))) return text;
    QString inner = text;
    // Doubling comes before enclosing, or the outer qualifiers would be doubled too. With the
    // double quote as qualifier, a"b becomes "a""b".
    inner.replace(qualifier, QString(qualifier) + qualifier);
    return qualifier + inner + qualifier;
}

// The cases are tested from most to least serious, so counts win over the stopped flag: a stopped
// run with 2 errors and no problems reports "2 replacements could not be saved.", not the
// termination text. Only the reports with problems ask a question; the others just inform.
Report ReplacementReport(int32_t errorCount, int32_t problemCount, bool stopped, bool undo)
{
    const QString blank = QStringLiteral("\r\n\r\n");
    const QString done = undo ? QStringLiteral("undone.") : QStringLiteral("saved.");
    const QString errors =
        (errorCount == 1 ? QStringLiteral("One replacement") : QString::number(errorCount) + QStringLiteral(" replacements")) +
        QStringLiteral(" could not be ") + done +
        QStringLiteral(" For more information, review the Status of any replacements that are still marked as ") +
        (undo ? QStringLiteral("Completed.") : QStringLiteral("Pending."));
    const QString review = QStringLiteral("Would you like to review the problem log?");
    // The second button, No, is the default, so Enter does not open the log.
    const int32_t question = ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2;
    const int32_t notice = ui::vbOKOnly | ui::vbInformation;
    if (errorCount > 0 && problemCount > 0)
        return {errors + blank + QStringLiteral("One or more additional problems were also encountered.") + blank + review,
                question, true};
    if (problemCount > 0)
        return {QStringLiteral("One or more problems were encountered while attempting to save replacements.") + blank +
                    review,
                question, true};
    if (errorCount > 0) return {errors, notice, false};
    if (stopped)
        return {QStringLiteral("Operation terminated. Some replacements may not have been completed and/or verified."),
                notice, false};
    return {QStringLiteral("All replacements were successfully ") + done, notice, false};
}

QImage TransparentPicture(int bitmapId)
{
    try {
        // ARGB32 guarantees an alpha channel to clear, whatever format the bitmap had.
        QImage image = LoadLibraryPicture(bitmapId).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) image.setPixel(x, y, 0);
        return image;
    } catch (const com::Error&) {
        return QImage();
    }
}

QByteArray EncodeExportText(const QString& text)
{
    // A lone surrogate holds no character: it becomes "?" like anything
    // else the encoding cannot take.
    QString clean = text;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const QChar c = clean.at(i);
        // A proper pair is one character: the extra step skips its low half, which would otherwise
        // be taken for a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) clean[i] = QLatin1Char('?');
    }
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Default);
    QByteArray bytes = encoder.encode(clean);
    if (encoder.hasError()) {
        // Character by character: what the encoding cannot hold becomes "?".
        bytes.clear();
        for (qsizetype i = 0; i < clean.size(); ++i) {
            // After the loop above each high surrogate is followed by its low one, so a pair is
            // encoded whole, with n = 2.
            const qsizetype n = clean.at(i).isHighSurrogate() && i + 1 < clean.size() ? 2 : 1;
            // A new encoder for each character keeps one failure from marking those that follow.
            QStringEncoder one(QStringConverter::System, QStringConverter::Flag::Default);
            QByteArray piece = one.encode(QStringView(clean).mid(i, n));
            bytes += one.hasError() ? QByteArray("?") : piece;
            i += n - 1;
        }
    }
    return bytes;
}

}  // namespace kxlib::SearchWindowTexts
