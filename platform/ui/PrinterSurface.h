#pragma once
// The print job of the current printer (Printer::job()): a drawing surface
// (Surface.h) of the current printer's paper as oriented, whose inner area
// is the paper's printable area, with the job's members NewPage, EndDoc and
// KillDoc.
//
// A job starts with the first drawing after EndDoc or KillDoc (or ever). For
// "PDF File" the file is asked then through the modal broker's save-file
// dialog ("PDF Files (*.pdf)"; the proposed name is the document's name
// with ".pdf": of a title "<kind>: <name>" the name alone, and characters
// that a file name of any of the usual systems cannot hold, "/ \ : * ? \" < > |"
// and control characters, as "_"); Cancel abandons the job: nothing is drawn
// or written until it ends. The document is written to a companion file
// beside the chosen one and renamed over it at EndDoc, so the chosen file
// is whole or untouched; KillDoc removes the companion. A job in which
// nothing was drawn writes no file and asks for none. A system queue
// receives the job through Qt's print support.
//
// NewPage takes effect only when something is drawn after it, so no job
// ends with a blank page.
//
// Measuring (textWidth, textHeight) works outside a job, on the printer's
// resolution. Failure: nothing raises; a job that cannot write its file is
// abandoned (lastError() says why; empty when the user declined the file).
// Concurrency: user-interface thread only.

#include "Surface.h"

#include <QString>

namespace ui {

class KXUI_API PrinterSurface : public Surface {
public:
    PrinterSurface();
    ~PrinterSurface() override;

    bool isPrinter() const override { return true; }
    double width() const override;
    double height() const override;
    double scaleWidth() const override;
    double scaleHeight() const override;
    double textWidth(const QString& text) const override;
    double textHeight(const QString& text) const override;

    // The name of the document the next job prints (the proposed file name
    // of "PDF File", the queue's job title).
    void setDocumentName(const QString& name) { m_documentName = name; }
    QString documentName() const { return m_documentName; }

    void newPage();
    // Ends the job; false when its file could not be written (lastError()).
    bool endDoc();
    void killDoc();

    // Whether a job is running; whether it was abandoned (nothing will be
    // written); the pages drawn so far in it; the file of the last job that
    // "PDF File" wrote (empty: none); what went wrong last.
    bool inJob() const;
    bool abandoned() const;
    int pagesDrawn() const;
    QString lastFile() const { return m_lastFile; }
    QString lastError() const { return m_lastError; }

protected:
    QPainter* painter() override;
    double dotsPerTwip() const override;

private:
    struct Job;
    bool finish(bool keep);

    QString m_documentName;
    QString m_lastFile;
    QString m_lastError;
    Job* m_job = nullptr;
};

}  // namespace ui
