// The results report of frmMain: an HTML file in the work folder named by
// the date and time of saving, written in the ANSI code page (a character
// the code page lacks becomes its numeric character reference), through a
// companion file swapped in whole.

#include "frmMain.h"

#include "Utility.h"

#include <framework/Kxcomd.h>
#include <framework/Options.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <os/Ansi.h>
#include <ui/MessageBox.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QCheckBox>
#include <QLocale>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace kxdiag {

QByteArray frmMain::ReportLine(const QString& text)
{
    QByteArray out;
    if (os::isAnsiRepresentable(text)) {
        out = os::unicodeToAnsi(text);
    } else {
        for (qsizetype i = 0; i < text.size();) {
            // A surrogate pairs only with its other half; one alone is no
            // character and is written as the replacement character.
            const QChar c = text.at(i);
            const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            const char32_t code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1))
                                  : c.isSurrogate() ? char32_t(QChar::ReplacementCharacter)
                                                    : c.unicode();
            const qsizetype width = pair ? 2 : 1;
            const QStringView piece = QStringView(text).mid(i, width);
            if (!c.isSurrogate() && os::isAnsiRepresentable(piece))
                out += os::unicodeToAnsi(piece);
            else
                out += "&#" + QByteArray::number(uint(code)) + ';';
            i += width;
        }
    }
    return out + "\r\n";
}

QString frmMain::QuoteHTML(const QString& text)
{
    QString s = text;
    s.replace(u"&"_s, u"&amp;"_s);
    s.replace(u"<"_s, u"&lt;"_s);
    s.replace(u">"_s, u"&gt;"_s);
    s.replace(u"\""_s, u"&quot;"_s);
    s.replace(u"\r\n"_s, u"<BR>"_s);
    return s;
}

void frmMain::WriteReport(const QString& path, const QString& version)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw com::Error(com::vbErrorHResult(75), u"Path/File access error"_s);
    const auto line = [&](const QString& text) { file.write(ReportLine(text)); };
    const QString td = u"<TD VALIGN=TOP><FONT SIZE=2>"_s;
    const QString tdBlue = u"<TD COLSPAN=2 VALIGN=TOP><FONT SIZE=2 COLOR=#0000FF>"_s;
    const QString end = u"</FONT></TD>"_s;
    const QDateTime now = hooks().now ? hooks().now() : QDateTime::currentDateTime();
    line(u"<HTML>"_s);
    line(u"<HEAD><TITLE>Kestrix Diagnostics</TITLE></HEAD>"_s);
    line(u"<BODY><FONT FACE=\"Arial\" SIZE=2>"_s);
    line(u"<H1>Kestrix Diagnostics</H1>"_s);
    line(u"<TABLE BORDER=1 BORDERCOLOR=#000000 CELLPADDING=4>"_s);
    line(u"<TR>"_s);
    line(td + u"Date"_s + end);
    line(td + QLocale().toString(now, u"MMMM d, yyyy  hh:mm ap"_s) + end);
    line(u"</TR>"_s);
    line(u"<TR>"_s);
    line(td + u"Version"_s + end);
    line(td + version + end);
    line(u"</TR>"_s);
    line(u"</TABLE>"_s);
    for (const TestRecord& r : m_records) {
        if (chkShowFailuresOnly->isChecked() && !r.Failed) continue;
        const auto& t = r.Test;
        line(u"<P>&nbsp;</P>"_s);
        line(u"<TABLE BORDER=1 BORDERCOLOR=#000000 CELLPADDING=4>"_s);
        line(u"<TR>"_s);
        line(u"<TD COLSPAN=3 BGCOLOR=#FFFFC8><B><FONT SIZE=4>"_s + QuoteHTML(r.SuiteKey + u'.' + t->Name()) +
             u"</FONT></B></TD>"_s);
        line(u"</TR>"_s);
        line(u"<TR>"_s);
        line(td + u"Outcome"_s + end);
        line(r.Failed ? u"<TD COLSPAN=2 VALIGN=TOP><FONT SIZE=2 COLOR=#FF0000>Failure</FONT></TD>"_s
                      : u"<TD COLSPAN=2 VALIGN=TOP><FONT SIZE=2 COLOR=#0000FF>Success</FONT></TD>"_s);
        line(u"</TR>"_s);
        line(u"<TR>"_s);
        line(td + u"Time&nbsp;(msec)"_s + end);
        line(tdBlue + Utility::FormatFixed3(r.ElapsedTime * 1000) + end);
        line(u"</TR>"_s);
        line(u"<TR>"_s);
        line(td + u"Description"_s + end);
        line(tdBlue + QuoteHTML(t->Description()) + u"&nbsp;"_s + end);
        line(u"</TR>"_s);
        if (auto p = t->Parameters(); p && p->Count() > 0) {
            line(u"<TR>"_s);
            line(u"<TD VALIGN=TOP BGCOLOR=#FFFFC8><FONT SIZE=2><B>Parameter</B></FONT></TD>"_s);
            line(u"<TD COLSPAN=2 VALIGN=TOP BGCOLOR=#FFFFC8><FONT SIZE=2><B>Value</B></FONT></TD>"_s);
            line(u"</TR>"_s);
            for (int32_t i = 0; i < p->Count(); ++i) {
                auto item = p->Item(com::Variant(i));
                line(u"<TR>"_s);
                line(td + QuoteHTML(item->Name()) + end);
                line(tdBlue + QuoteHTML(item->Value()) + u"&nbsp;"_s + end);
                line(u"</TR>"_s);
            }
        }
        auto results = t->Results();
        if (results && results->Count() > 0) {
            line(u"<TR>"_s);
            line(u"<TD VALIGN=TOP BGCOLOR=#FFFFC8><FONT SIZE=2><B>Result</B></FONT></TD>"_s);
            line(u"<TD VALIGN=TOP BGCOLOR=#FFFFC8><FONT SIZE=2><B>Expected Value</B></FONT></TD>"_s);
            line(u"<TD VALIGN=TOP BGCOLOR=#FFFFC8><FONT SIZE=2><B>Actual Value</B></FONT></TD>"_s);
            line(u"</TR>"_s);
            for (int32_t i = 0; i < results->Count(); ++i) {
                auto item = results->Item(com::Variant(i));
                const QString expected = item->ExpectedValue(), actual = item->ActualValue();
                line(u"<TR>"_s);
                line(td + QuoteHTML(item->Name()) + end);
                line(u"<TD VALIGN=TOP><FONT SIZE=2 COLOR=#0000FF>"_s + QuoteHTML(expected) + u"&nbsp;"_s + end);
                line((expected == actual ? u"<TD VALIGN=TOP><FONT SIZE=2 COLOR=#0000FF>"_s
                                         : u"<TD VALIGN=TOP><FONT SIZE=2 COLOR=#FF0000>"_s) +
                     QuoteHTML(actual) + u"&nbsp;"_s + end);
                line(u"</TR>"_s);
            }
        }
        const QString heading = u"<TD COLSPAN=3 VALIGN=TOP BGCOLOR=#FFFFC8><FONT SIZE=2><B>Problem Log</B></FONT></TD>"_s;
        const QString cell = u"<TD COLSPAN=3 VALIGN=TOP><FONT SIZE=2 COLOR=#0000FF>"_s;
        if (r.ErrorNumber != 0) {
            line(u"<TR>"_s);
            line(heading);
            line(u"</TR>"_s);
            line(u"<TR>"_s);
            line(cell + u"Test.Execute returned run-time error "_s + QString::number(r.ErrorNumber) + u": "_s +
                 QuoteHTML(r.ErrorDescription) + end);
            line(u"</TR>"_s);
        } else if (results && !results->ProblemLog().isEmpty()) {
            line(u"<TR>"_s);
            line(heading);
            line(u"</TR>"_s);
            line(u"<TR>"_s);
            line(cell + QuoteHTML(results->ProblemLog()) + end);
            line(u"</TR>"_s);
        }
        line(u"</TABLE>"_s);
    }
    line(u"</FONT>"_s);
    line(u"</BODY>"_s);
    line(u"</HTML>"_s);
    if (!file.commit()) throw com::Error(com::vbErrorHResult(75), u"Path/File access error"_s);
}

void frmMain::cmdSaveAsHtml_Click()
{
    zkhandler::guard(u"frmMain", u"cmdSaveAsHtml_Click", [&] {
        com::ComPtr<com::IDispatch> workspace = hooks().createObject ? hooks().createObject(u"kxlib.Workspace"_s)
                                                                     : com::createObject(u"kxlib.Workspace"_s);
        const QString version = com::vb::CStr(com::getProperty(workspace.get(), u"Version"_s));
        const QString workFolder = kxcomd::NewOptions()->WorkFolder();
        const QDateTime now = hooks().now ? hooks().now() : QDateTime::currentDateTime();
        const QString path = workFolder + u'/' + now.toString(u"yyyyMMddHHmmss"_s) + u".htm"_s;
        WriteReport(path, version);
        m_lastReport = path;
        const int answer = ui::MsgBox(u"The test results were saved to file "_s + path + u".\r\n\r\nWould you like to view the file?"_s,
                                      ui::vbYesNo | ui::vbQuestion, ui::applicationTitle());
        if (answer == ui::vbYes && !zkwin32::OpenDocument(path))
            ui::MsgBox(u"Couldn't open your web browser."_s, ui::vbOKOnly);
        workspace = nullptr;
    });
}

}  // namespace kxdiag
