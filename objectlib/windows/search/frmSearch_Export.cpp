#include "frmSearch_Export.h"

#include "SearchWindowTexts.h"

#include "../../documents/DataStore.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/StatusBar.h"
#include "../../documents/GlobalObjectInterface.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"
#include "../../search/References.h"

#include <MousePtr.h>
#include <support/RegistryKey.h>
#include <ui/Cursor.h>
#include <ui/FileDialog.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace kxlib {

namespace {

constexpr int32_t kTopicKestrix = 1;
constexpr int32_t kFolderPersonal = 5;
constexpr int kCheckEvery = 250;

com::ComPtr<zkcom::IRegistryKey> openKey(zkcom::KeyModeConstants mode)
{
    auto key = com::make<zkcom::RegistryKey>();
    key->putName(frmSearch_Export::KeyName());
    key->putMode(mode);
    return com::ComPtr<zkcom::IRegistryKey>(key.get());
}

// The path with its extension set: the text from the last point of the
// file-name part (its first character not counted) is replaced.
QString setFileExtension(const QString& path, const QString& extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype nameStart = slash + 1;
    const qsizetype point = path.lastIndexOf(QLatin1Char('.'));
    if (point > nameStart) return path.left(point) + QLatin1Char('.') + extension;
    return path + QLatin1Char('.') + extension;
}

}  // namespace

frmSearch_Export::frmSearch_Export()
    : SearchTaskDialog(QStringLiteral("frmSearch_Export"), QStringLiteral("Export References"), kTopicKestrix)
{
    Frame* frame = mainFrame();
    frame->resize(400, 196);
    auto* pathLabel = new QLabel(QStringLiteral("Export to File:"), frame);
    pathLabel->setObjectName(QStringLiteral("lblPath"));
    pathLabel->setGeometry(12, 10, 376, 18);
    m_path = new QLineEdit(frame);
    m_path->setObjectName(QStringLiteral("txtPath"));
    m_path->setGeometry(12, 30, 348, 22);
    m_selectFile = new CommandButton(frame);
    m_selectFile->setObjectName(QStringLiteral("cmdSelectFile"));
    m_selectFile->setCaption(QStringLiteral("..."));
    m_selectFile->setGeometry(364, 30, 24, 22);
    m_rangeFrame = new QGroupBox(QStringLiteral("Export"), frame);
    m_rangeFrame->setObjectName(QStringLiteral("fraRange"));
    m_rangeFrame->setGeometry(12, 62, 180, 78);
    m_range[0] = new QRadioButton(QStringLiteral("&All Records"), m_rangeFrame);
    m_range[0]->setObjectName(QStringLiteral("optRange0"));
    m_range[0]->setGeometry(10, 22, 164, 20);
    m_range[1] = new QRadioButton(QStringLiteral("&Selected Records Only"), m_rangeFrame);
    m_range[1]->setObjectName(QStringLiteral("optRange1"));
    m_range[1]->setGeometry(10, 46, 164, 20);
    auto* delimiterLabel = new QLabel(QStringLiteral("Field &Delimiter:"), frame);
    delimiterLabel->setObjectName(QStringLiteral("lblFieldDelimiter"));
    delimiterLabel->setGeometry(204, 70, 100, 20);
    m_delimiter = new QComboBox(frame);
    m_delimiter->setObjectName(QStringLiteral("cboFieldDelimiter"));
    m_delimiter->setEditable(true);
    m_delimiter->setGeometry(308, 68, 80, 22);
    delimiterLabel->setBuddy(m_delimiter);
    auto* qualifierLabel = new QLabel(QStringLiteral("Text &Qualifier:"), frame);
    qualifierLabel->setObjectName(QStringLiteral("lblTextQualifier"));
    qualifierLabel->setGeometry(204, 102, 100, 20);
    m_qualifier = new QComboBox(frame);
    m_qualifier->setObjectName(QStringLiteral("cboTextQualifier"));
    m_qualifier->setEditable(true);
    m_qualifier->setGeometry(308, 100, 80, 22);
    qualifierLabel->setBuddy(m_qualifier);
    m_fieldNames = new QCheckBox(QStringLiteral("Include Field &Names on First Row"), frame);
    m_fieldNames->setObjectName(QStringLiteral("chkIncludeFieldNames"));
    m_fieldNames->setGeometry(12, 152, 376, 22);

    connect(m_selectFile, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdSelectFile_Click"), [this] { cmdSelectFile_Click(); }); });
    connect(m_path, &QLineEdit::textChanged, this, [this] {
        handle(QStringLiteral("txtPath_Change"), [this] {
            const bool filled = !m_path->text().trimmed().isEmpty();
            if (m_start->Enabled() != filled && !m_running) m_start->setEnabledFlag(filled);
        });
    });
    connect(m_path, &QLineEdit::editingFinished, this, [this] {
        handle(QStringLiteral("txtPath_LostFocus"), [this] {
            const QString trimmed = m_path->text().trimmed();
            if (trimmed != m_path->text()) m_path->setText(trimmed);
        });
    });
}

frmSearch_Export::~frmSearch_Export() = default;

QString frmSearch_Export::KeyName()
{
    return Utility::ProductInfo()->PerUserSettingsKey() + QStringLiteral("\\Search");
}

QString frmSearch_Export::personalFolder() const
{
    return Utility::GetFolderPath(kFolderPersonal);
}

void frmSearch_Export::Interact(_Search* search)
{
    zkhandler::guard(u"frmSearch_Export", u"Interact", [&] {
        m_search = com::ComPtr<_Search>(search);
        auto key = openKey(zkcom::zkKeyModeRead);
        QString folder = key->ReadString(QStringLiteral("ExportFolder"), personalFolder());
        key->putMode(zkcom::zkKeyModeIdle);
        if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
        m_path->setText(setFileExtension(folder + QLatin1Char('/') + search->Name(), QStringLiteral("txt")));
        const bool selected = search->dispReferences()->SelCount() >= 1;
        m_range[1]->setEnabled(selected);
        m_range[selected ? 1 : 0]->setChecked(true);
        m_delimiter->clear();
        m_delimiter->addItems({QStringLiteral(","), QStringLiteral(";"), QStringLiteral("{tab}"), QStringLiteral("{space}")});
        m_delimiter->setCurrentIndex(2);
        m_qualifier->clear();
        m_qualifier->addItems({QStringLiteral("\""), QStringLiteral("'")});
        m_qualifier->setCurrentIndex(0);
        m_fieldNames->setChecked(true);
        showModally();
        m_search = nullptr;
    });
}

QString frmSearch_Export::line(const QStringList& fields) const
{
    QStringList out;
    for (const QString& f : fields) out << SearchWindowTexts::Qualify(f, m_qualifierChar, m_delimiterChar);
    return out.join(m_delimiterChar) + QStringLiteral("\r\n");
}

void frmSearch_Export::cmdStart_Click()
{
    if (m_running) {
        // A stopped walk has not reached its check point yet: this Start
        // begins when it has ended.
        m_startAgain = true;
        return;
    }
    runExport();
    while (m_startAgain && !m_closeAfterWalk) {
        m_startAgain = false;
        runExport();
    }
    m_startAgain = false;
    if (m_closeAfterWalk) reject();
}

void frmSearch_Export::runExport()
{
    // 1. The folder is remembered before any check.
    const QString path = m_path->text();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        throw com::Error(com::vbErrorHResult(76), QStringLiteral("Path not found: '") + path + QStringLiteral("'"));
    {
        auto key = openKey(zkcom::zkKeyModeWrite);
        key->WriteString(QStringLiteral("ExportFolder"), path.left(slash), personalFolder());
        key->putMode(zkcom::zkKeyModeIdle);
    }
    // 2.-3. The choices.
    const bool selectedOnly = m_range[1]->isChecked();
    QString delimiter = m_delimiter->currentText();
    if (delimiter == QStringLiteral("{tab}")) delimiter = QStringLiteral("\t");
    else if (delimiter == QStringLiteral("{space}")) delimiter = QStringLiteral(" ");
    const QString qualifier = m_qualifier->currentText();
    const bool fieldNames = m_fieldNames->isChecked();
    if (delimiter.size() != 1) {
        Utility::MessageBox(QStringLiteral("The field delimiter must contain exactly one character."),
                            ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Invalid Field Delimiter"));
        return;
    }
    if (qualifier.size() != 1) {
        Utility::MessageBox(QStringLiteral("The text qualifier must contain exactly one character."),
                            ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Invalid Text Qualifier"));
        return;
    }
    m_delimiterChar = delimiter.at(0);
    m_qualifierChar = qualifier.at(0);
    // 4. An existing file is replaced only when the user says so.
    if (QFileInfo::exists(path) &&
        Utility::MessageBox(QStringLiteral("The file '") + path +
                                QStringLiteral("' already exists. Do you want to replace the existing file?"),
                            ui::vbYesNo | ui::vbExclamation, QStringLiteral("Replace File")) != ui::vbYes)
        return;
    // 5.-6.
    const uint32_t started = ui::GetTickCount();
    kxshared::MousePtr pointer(ui::vbHourglass);
    m_start->setEnabledFlag(false);
    m_pause->setEnabledFlag(true);
    m_stop->setEnabledFlag(true);
    m_paused = false;
    m_stopped = false;
    m_running = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{m_running};
    // 7.-10.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw com::Error(com::vbErrorHResult(75), QStringLiteral("Path/File access error: '") + path +
                                                       QStringLiteral("' (") + file.errorString() + QStringLiteral(")"));
    auto write = [&](const QString& text) {
        const QByteArray bytes = SearchWindowTexts::EncodeExportText(text);
        if (file.write(bytes) != bytes.size())
            throw com::Error(com::vbErrorHResult(57), QStringLiteral("Device I/O error: ") + file.errorString());
    };
    com::ComPtr<_References> references = m_search->dispReferences();
    if (fieldNames)
        write(line({QStringLiteral("Site"), QStringLiteral("Property"), QStringLiteral("Value"),
                    QStringLiteral("NewValue"), QStringLiteral("Status")}));
    const int32_t count = references->Count();
    for (int32_t i = 0; i < count; ++i) {
        if (i % kCheckEvery == 0) {
            QCoreApplication::processEvents();
            if (m_stopped) break;
            while (m_paused && !m_stopped) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (m_stopped) break;
            statusBar()->setPercentComplete(float(i) * 100.0f / float(references->Count()));
        }
        if (selectedOnly && !references->IsSelected(i)) continue;
        QString value, mask, newValue, newMask;
        bool setToNothing = false;
        references->GetValueFormatted(i, value, mask);
        references->GetNewValueFormatted(i, newValue, newMask, setToNothing);
        write(line({references->SiteName(i), references->PropertyName(i), value, newValue, references->StatusText(i)}));
    }
    file.close();
    statusBar()->setPercentComplete(0);
    // 11.-12.
    const bool stopped = m_stopped;
    if (!stopped && !m_startAgain) accept();
    Utility::GlobalObject()->NotifyOfTaskCompletion(SearchWindowTexts::ElapsedSeconds(started, ui::GetTickCount()));
}

void frmSearch_Export::cmdPause_Click()
{
    m_paused = !m_paused;
}

void frmSearch_Export::cmdStop_Click()
{
    m_stopped = true;
    m_paused = false;
    m_start->setEnabledFlag(true);
    m_pause->setEnabledFlag(false);
    m_stop->setEnabledFlag(false);
}

void frmSearch_Export::cmdSelectFile_Click()
{
    ui::FileDialogRequest request;
    request.save = true;
    request.owner = ui::handleOf(this);
    request.defaultExtension = QStringLiteral("txt");
    request.filters = ui::FileDialogRequest::parseFilter(
        QStringLiteral("Text Files (*.txt;*.csv;*.tab;*.asc)|*.txt;*.csv;*.tab;*.asc|"));
    request.filterIndex = 1;
    request.title = QStringLiteral("Export to...");
    request.flags = 2052;  // path must exist, hide read-only
    request.fileName = m_path->text();
    if (ui::GetFileName(request)) m_path->setText(request.fileName);
}

void frmSearch_Export::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // The walk stops at its next check point and the dialog closes then.
        m_stopped = true;
        m_paused = false;
        m_closeAfterWalk = true;
        event->ignore();
        return;
    }
    WorkspaceDialog::closeEvent(event);
}

}  // namespace kxlib
