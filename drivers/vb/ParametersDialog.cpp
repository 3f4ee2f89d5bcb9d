#include "ParametersDialog.h"

#include "Build.h"
#include "InstanceState.h"
#include "Options.h"
#include "Project.h"
#include "TypeLibrary.h"

#include <UserGuide.h>
#include <support/DataString.h>
#include <support/FileNameDialog.h>
#include <ui/DialogUnits.h>
#include <ui/FileDialog.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

QString project() { return QString::fromUtf16(kBuild.project); }
QString form() { return QString::fromUtf16(kBuild.dialogContextName); }

int px(double twips, bool horizontal)
{
    return ui::roundHalfEven(twips / (horizontal ? ui::TwipsPerPixelX() : ui::TwipsPerPixelY()));
}

// A rectangle of the design's twips in pixels of the dialog's font: the
// twips scaled by how much larger that font draws than the design's
// (ui::dialogScale), edges scaled so that neighbours stay neighbours.
QRect placed(const QRect& twips, const ui::DialogScale& scale)
{
    const int left = px(twips.x() * scale.x, true);
    const int top = px(twips.y() * scale.y, false);
    return {left, top, px((twips.x() + twips.width()) * scale.x, true) - left,
            px((twips.y() + twips.height()) * scale.y, false) - top};
}

// The browse buttons' picture: three black dots on magenta, the magenta
// masked out.
QIcon ellipsis()
{
    QPixmap p(u":/kxvb/ellipsis.png"_s);
    if (p.isNull()) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int x : {3, 7, 11}) {
            image.setPixel(x, 11, 0xFF000000);
            image.setPixel(x + 1, 11, 0xFF000000);
            image.setPixel(x, 12, 0xFF000000);
            image.setPixel(x + 1, 12, 0xFF000000);
        }
        p = QPixmap::fromImage(image);
    }
    return QIcon(p);
}

void warn(const QString& text) { ui::MsgBox(text, ui::vbOKOnly | ui::vbExclamation, u"Kestrix"_s); }

}  // namespace

QRect ParametersDialog::twipsOf(const QString& name)
{
    const BuildFacts& b = kBuild;
    if (name == u"lblFileName"_s) return {288, 324, 948, 252};
    if (name == u"txtFileName"_s) return {288, 540, 5016, 288};
    if (name == u"cmdFileName"_s) return {5364, 540, 300, 264};
    if (name == QString::fromUtf16(b.exeLabelName)) return {288, b.exeLabelTop, 3504, 252};
    if (name == u"txtEXEPath"_s) return {288, b.exeBoxTop, 5016, 288};
    if (name == u"cmdEXEPath"_s) return {5364, b.exeBoxTop, 300, 264};
    if (name == u"cmdOK"_s) return {3420, b.buttonsTop, 1092, 372};
    if (name == u"cmdCancel"_s) return {4608, b.buttonsTop, 1092, 372};
    if (name == u"client"_s) return {0, 0, 5940, b.dialogClientHeight};
    return {};
}

ParametersDialog::ParametersDialog()
{
    setObjectName(u"frmProjectParameters"_s);
    setWindowTitle(QString::fromUtf16(kBuild.dialogCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const ui::DialogScale scale = ui::dialogScale(font());
    const auto place = [scale](QWidget* w, const QString& name) {
        w->setObjectName(name);
        w->setGeometry(placed(twipsOf(name), scale));
    };
    m_fileLabel = new QLabel(u"&Project File:"_s, this);
    place(m_fileLabel, u"lblFileName"_s);
    m_file = new QLineEdit(this);
    place(m_file, u"txtFileName"_s);
    m_fileLabel->setBuddy(m_file);
    m_fileBrowse = new QPushButton(this);
    m_fileBrowse->setIcon(ellipsis());
    place(m_fileBrowse, u"cmdFileName"_s);
    m_exeLabel = new QLabel(QString::fromUtf16(kBuild.exeLabelText), this);
    place(m_exeLabel, QString::fromUtf16(kBuild.exeLabelName));
    m_exe = new QLineEdit(this);
    place(m_exe, u"txtEXEPath"_s);
    m_exeLabel->setBuddy(m_exe);
    m_exeBrowse = new QPushButton(this);
    m_exeBrowse->setIcon(ellipsis());
    place(m_exeBrowse, u"cmdEXEPath"_s);
    m_ok = new QPushButton(u"OK"_s, this);
    place(m_ok, u"cmdOK"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u"Cancel"_s, this);
    place(m_cancel, u"cmdCancel"_s);
    setFixedSize(placed(twipsOf(u"client"_s), scale).size());
    QWidget::setTabOrder(m_file, m_fileBrowse);
    QWidget::setTabOrder(m_fileBrowse, m_exe);
    QWidget::setTabOrder(m_exe, m_exeBrowse);
    QWidget::setTabOrder(m_exeBrowse, m_ok);
    QWidget::setTabOrder(m_ok, m_cancel);

    connect(m_fileBrowse, &QPushButton::clicked, this, [this] { browseProject(); });
    connect(m_exeBrowse, &QPushButton::clicked, this, [this] { browseProgram(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

bool ParametersDialog::interact(QString& parameters)
{
    return zkhandler::guard(form(), u"Interact", [&] {
        m_parameters = parameters;
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->putText(parameters));
        m_file->setText(KX_CALL(data->GetValue(com::Variant(u"FileName"_s), QString())));
        m_exe->setText(KX_CALL(Options::current()->ExePath()));
        m_accepted = false;
        m_file->setFocus();
        ui::execModal(this);
        if (m_accepted) parameters = m_parameters;
        return m_accepted;
    });
}

void ParametersDialog::browseProject()
{
    const auto context = zkhandler::CreateContext(project(), form(), u"cmdFileName_Click"_s, true, true);
    zkhandler::guard(form(), u"cmdFileName_Click", [&] {
        ui::FileDialogRequest r;
        r.title = QString::fromUtf16(kBuild.projectBrowseTitle);
        r.defaultExtension = u"vbp"_s;
        r.filters = ui::FileDialogRequest::parseFilter(u"Project Files (*.vbp)|*.vbp|"_s);
        r.filterIndex = 1;
        r.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST;
        r.fileName = m_file->text();
        if (!r.fileName.isEmpty()) r.initialFolder = QFileInfo(r.fileName).absolutePath();
        r.owner = ui::handleOf(this);
        if (ui::GetFileName(r)) m_file->setText(r.fileName);
    });
}

void ParametersDialog::browseProgram()
{
    const auto context = zkhandler::CreateContext(project(), form(), u"cmdEXEPath_Click"_s, true, true);
    zkhandler::guard(form(), u"cmdEXEPath_Click", [&] {
        ui::FileDialogRequest r;
        r.title = QString::fromUtf16(kBuild.exeBrowseTitle);
        r.defaultExtension = u"exe"_s;
        r.filters = ui::FileDialogRequest::parseFilter(u"Executable Files (*.exe)|*.exe|"_s);
        r.filterIndex = 1;
        r.flags = ui::OFN_HIDEREADONLY | ui::OFN_PATHMUSTEXIST;
        r.fileName = m_exe->text();
        if (!r.fileName.isEmpty()) r.initialFolder = QFileInfo(r.fileName).absolutePath();
        r.owner = ui::handleOf(this);
        if (ui::GetFileName(r)) m_exe->setText(r.fileName);
    });
}

void ParametersDialog::ok()
{
    const auto context = zkhandler::CreateContext(project(), form(), u"cmdOK_Click"_s, true, true);
    zkhandler::guard(form(), u"cmdOK_Click", [&] {
        // The trimmed texts are checked and stored: a file system that
        // keeps trailing blanks in names must not get paths with blanks the
        // user did not mean.
        const QString file = m_file->text().trimmed();
        if (file.isEmpty()) return warn(u"Please specify a project file."_s);
        if (!QFileInfo::exists(file))
            return warn(u"The project file name that you specified is not valid or the file does not exist."_s);
        if (const QString group = projectGroupRefusal(file); !group.isEmpty()) return warn(group);
        const QString program = m_exe->text().trimmed();
        if (program.isEmpty()) return warn(QString::fromUtf16(kBuild.emptyExeMessage));
        if (!QFileInfo::exists(program)) return warn(QString::fromUtf16(kBuild.badExeMessage));
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->SetValue(u"FileName"_s, file, false));
        const QString text = KX_CALL(data->Text());
        const auto options = Options::current();
        const QString before = options->ExePath();
        KX_CALL(options->putExePath(program));
        try {
            options->Save();
        } catch (const com::Error&) {
            // Nothing of a failed OK stays behind.
            options->putExePath(before);
            throw;
        }
        m_parameters = text;
        m_accepted = true;
        accept();
    });
}

void ParametersDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        const auto context = zkhandler::CreateContext(project(), form(), u"Form_KeyDown"_s, true, true);
        zkhandler::guard(form(), u"Form_KeyDown", [&] {
            const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (mods == Qt::NoModifier) {
                UserGuide::Interact(TopicMain);
            } else if (mods == Qt::ShiftModifier) {
                const auto log = ModuleState::current().problemLog();
                if (log && log->Count() > 0) log->Interact();
            }
        });
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kxvb
