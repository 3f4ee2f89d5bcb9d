#include "frmPropertySheet.h"

#include "../resources/LibraryPicture.h"
#include "../basics/UserGuide.h"
#include "../errors/Utility.h"
#include "Frame.h"
#include "KeyCodes.h"
#include "PropertyBox.h"
#include "PropertySheet.h"

#include <Object.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QAction>
#include <QBitmap>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace kxlib {

namespace {

constexpr int32_t kTopicMain = 1;  // the user's guide's main topic

void run(QStringView method, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmPropertySheet"),
                                            method.toString(), true, true);
    zkhandler::guard(u"frmPropertySheet", method, body);
}

frmPropertySheet::PrintHook& printHook()
{
    return WorkspaceServices::Current().get<frmPropertySheet::PrintSlot>();
}

// A library bitmap with its magenta ground made transparent.
QIcon transparentIcon(int id, int type)
{
    try {
        QPixmap picture = QPixmap::fromImage(LoadLibraryPicture(id, type));
        if (type == ui::vbResBitmap)
            picture.setMask(QBitmap::fromImage(
                picture.toImage().createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor)));
        return QIcon(picture);
    } catch (const com::Error&) {
        return QIcon();
    }
}

}  // namespace

frmPropertySheet::frmPropertySheet(PropertySheet* controller) : QWidget(ui::requireWindows(), Qt::Tool), m_controller(controller)
{
    setObjectName(QStringLiteral("frmPropertySheet"));
    setWindowTitle(QStringLiteral("Properties"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("Menu"));
    m_main = new Frame(this);
    m_main->setObjectName(QStringLiteral("fraMain"));
    m_main->setBorderStyle(2);
    m_main->setCaption(QString());
    m_outer = new QWidget(m_main);
    m_outer->setObjectName(QStringLiteral("picOuter"));
    m_inner = new QWidget(m_outer);
    m_inner->setObjectName(QStringLiteral("picInner"));
    m_scroll = new QScrollBar(Qt::Vertical, m_outer);
    m_scroll->setObjectName(QStringLiteral("VScroll"));
    m_scroll->setMinimum(0);
    m_scroll->setMaximum(0);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(1);
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this,
            [this](int value) { m_inner->move(m_inner->x(), -rowHeight() * value); });
    m_descriptionFrame = new Frame(this);
    m_descriptionFrame->setObjectName(QStringLiteral("fraDescription"));
    m_descriptionFrame->setBorderStyle(2);
    m_descriptionFrame->setCaption(QString());
    m_descriptionFrame2 = new Frame(m_descriptionFrame);
    m_descriptionFrame2->setObjectName(QStringLiteral("fraDescription2"));
    m_descriptionFrame2->setBorderStyle(3);
    m_descriptionFrame2->setCaption(QString());
    m_description = new QPlainTextEdit(m_descriptionFrame2);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setReadOnly(true);
    m_description->setFrameShape(QFrame::NoFrame);
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_description->setFocusPolicy(Qt::ClickFocus);
    QPalette face = m_description->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    m_description->setPalette(face);
    BuildMenus();
    ensureRow(0)->hide();
    Utility::RestoreAppWindow(QStringLiteral("Property Sheet"), 350, 400, hWnd());
    m_placement = geometry();
}

frmPropertySheet::~frmPropertySheet() = default;

void frmPropertySheet::BuildMenus()
{
    auto add = [this](QMenu* menu, const QString& id, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(id);
        connect(action, &QAction::triggered, this, [this, id] { run(u"Toolkit_ToolClick", [&] { ToolClick(id); }); });
        return action;
    };
    QMenu* properties = m_menu->addMenu(QStringLiteral("&Properties"));
    properties->setObjectName(QStringLiteral("Properties"));
    QAction* print = add(properties, QStringLiteral("Print"), QStringLiteral("&Print..."));
    print->setIcon(transparentIcon(kBitmapPrint, ui::vbResBitmap));
    print->setEnabled(bool(printHook()));
    connect(properties, &QMenu::aboutToShow, print, [print] { print->setEnabled(bool(printHook())); });
    properties->addSeparator();
    add(properties, QStringLiteral("Close"), QStringLiteral("&Close"));
    QMenu* help = m_menu->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help"));
    add(help, QStringLiteral("UsersGuide"), QStringLiteral("&User's Guide"));
}

QAction* frmPropertySheet::tool(const QString& id) const
{
    return findChild<QAction*>(id);
}

void frmPropertySheet::PrintFile()
{
    zkhandler::guard(u"frmPropertySheet", u"PrintFile", [&] {
        if (printHook()) printHook()(this);
    });
}

void frmPropertySheet::ToolClick(const QString& id)
{
    if (id == QLatin1String("Print"))
        PrintFile();
    else if (id == QLatin1String("Close"))
        close();
    else if (id == QLatin1String("UsersGuide"))
        make<UserGuide>()->Interact(kTopicMain);
}

void frmPropertySheet::DetachController()
{
    m_controller = nullptr;
}

ui::HWND frmPropertySheet::hWnd()
{
    return ui::handleOf(this);
}

int frmPropertySheet::rowHeight() const
{
    return m_rows.empty() ? 20 : m_rows[0]->RowHeight();
}

PropertyBox* frmPropertySheet::ensureRow(int index)
{
    while (int(m_rows.size()) <= index) {
        const int i = int(m_rows.size());
        auto* row = new PropertyBox(m_inner);
        row->setObjectName(QStringLiteral("PropertyBox%1").arg(i));
        row->move(0, rowHeight() * i);
        connect(row, &PropertyBox::GotFocus, this, [this, i] { run(u"PropertyBox_GotFocus", [&] { RowGotFocus(i); }); });
        connect(row, &PropertyBox::EnsureVisible, this,
                [this, i] { run(u"PropertyBox_EnsureVisible", [&] { EnsureRowVisible(i); }); });
        connect(row, &PropertyBox::SetValue, this, [this, i](const com::Variant& value, QString* message) {
            run(u"PropertyBox_SetValue", [&] { RowSetValue(i, value, message); });
        });
        connect(row, &PropertyBox::InvokeBuilder, this, [this, i](com::Variant* value) {
            run(u"PropertyBox_InvokeBuilder", [&] { RowInvokeBuilder(i, value); });
        });
        connect(row, &PropertyBox::KeyDown, this, [this, i](int* keyCode, int* shift) {
            run(u"PropertyBox_KeyDown", [&] { RowKeyDown(i, keyCode, shift); });
        });
        // Rows follow one another in the focus chain whenever they were made.
        if (i > 0) QWidget::setTabOrder(m_rows.back()->textBox(), row->textBox());
        m_rows.push_back(row);
    }
    return m_rows[size_t(index)];
}

PropertyBox* frmPropertySheet::row(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)] : nullptr;
}

QPlainTextEdit* frmPropertySheet::valueEditor(int index) const
{
    PropertyBox* r = row(index);
    return r ? r->textBox() : nullptr;
}

com::ComPtr<_SheetProperty> frmPropertySheet::descriptor(int index) const
{
    PropertyBox* r = row(index);
    return r ? r->Property() : nullptr;
}

int frmPropertySheet::rowCount() const
{
    int n = 0;
    for (const PropertyBox* r : m_rows)
        if (r->Property()) ++n;
    return n;
}

QString frmPropertySheet::descriptionText() const
{
    return m_description->toPlainText();
}

void frmPropertySheet::EnsureVisible(bool SetFocus)
{
    zkhandler::guard(u"frmPropertySheet", u"EnsureVisible", [&] {
        if (!isVisible()) {
            setWindowIcon(transparentIcon(kIconAuthor, ui::vbResIcon));
            if (!SetFocus) setAttribute(Qt::WA_ShowWithoutActivating, true);
            show();
            setAttribute(Qt::WA_ShowWithoutActivating, false);
            KX_CALL(UpdateForm());
            Layout();
        }
        raise();
        if (SetFocus) activateWindow();
    });
}

void frmPropertySheet::UpdateForm()
{
    zkhandler::guard(u"frmPropertySheet", u"UpdateForm", [&] {
        if (!isVisible()) return;
        auto noAlerts = zkhandler::SuppressAlerts();
        QString title;
        com::ComPtr<_SheetProperties> properties;
        if (m_controller) {
            title = m_controller->Title();
            properties = m_controller->Properties();
        }
        const int n = properties ? properties->Count() : 0;
        if (windowTitle() != title) setWindowTitle(title);
        for (int j = 0; j < n; ++j) {
            auto property = properties->Item(j);
            com::Variant value = com::Variant::null();
            m_controller->GetValue(property->Name(), value);
            PropertyBox* r = ensureRow(j);
            r->putProperty(property);
            r->putValue(value);
            if (r->isHidden()) r->show();
        }
        for (int i = n; i < int(m_rows.size()); ++i) {
            if (m_current == i) m_current = 0;
            PropertyBox* r = m_rows[size_t(i)];
            if (r->isHidden() && !r->Property()) break;
            r->putProperty(nullptr);
            r->hide();
        }
        Layout();
        UpdateDescription();
    });
}

void frmPropertySheet::OnNewDataSource()
{
    zkhandler::guard(u"frmPropertySheet", u"OnNewDataSource", [&] {
        m_current = 0;
        KX_CALL(UpdateForm());
    });
}

void frmPropertySheet::UpdateDescription()
{
    const int n = m_controller ? m_controller->Properties()->Count() : 0;
    auto property = m_current < n ? descriptor(m_current) : nullptr;
    if (property)
        m_description->setPlainText(property->Caption() + QStringLiteral(":  ") + property->Description());
    else
        m_description->clear();
}

void frmPropertySheet::Layout()
{
    if (m_inLayout) return;
    m_inLayout = true;
    try {
        // The client area lies below the menu bar.
        const int menuHeight = m_menu->sizeHint().height();
        m_menu->setGeometry(0, 0, width(), menuHeight);
        const int W = width(), H = std::max(0, height() - menuHeight);
        const int D = 3 * fontMetrics().height() + 10;
        const int descriptionTop = std::max(0, H - D);
        m_descriptionFrame->setGeometry(0, menuHeight + descriptionTop, W, D);
        m_descriptionFrame2->setGeometry(3, 3, std::max(0, W - 6), std::max(0, D - 6));
        m_description->setGeometry(2, 1, std::max(0, W - 9), std::max(0, D - 8));
        m_main->setGeometry(0, menuHeight, W, descriptionTop);
        const int n = rowCount();
        const int R = rowHeight();
        const int room = std::max(0, descriptionTop - 3 - 4);
        const int visible = room / R;
        m_outer->setGeometry(3, 4, std::max(0, W - 6), R * visible);
        const bool needed = visible < n;
        if (m_scroll->isVisibleTo(m_outer) != needed) m_scroll->setVisible(needed);
        int B = m_outer->width();
        if (needed) {
            m_scroll->setGeometry(m_outer->width() - 16, 0, 16, m_outer->height());
            if (m_scroll->maximum() != n - visible) m_scroll->setMaximum(n - visible);
            B = std::max(0, m_outer->width() - 16 - 3);
        } else if (m_scroll->maximum() != 0) {
            m_scroll->setMaximum(0);
        }
        // The panel follows the scroll bar, whose value the new maximum
        // clamps, so the rows shown and the bar agree after every pass.
        m_inner->setGeometry(3, -R * m_scroll->value(), B, R * n);
        const int rowWidth = std::max(0, B - 4);
        const int shown = std::min(n, int(m_rows.size()));
        int captionWidth = 0;
        for (int i = 0; i < shown; ++i) captionWidth = std::max(captionWidth, m_rows[size_t(i)]->OptimalCaptionWidth());
        for (int i = 0; i < shown; ++i) {
            PropertyBox* r = m_rows[size_t(i)];
            if (r->geometry() != QRect(0, R * i, rowWidth, R)) r->setGeometry(0, R * i, rowWidth, R);
            if (r->CaptionWidth() != captionWidth) r->putCaptionWidth(captionWidth);
        }
    } catch (...) {
        // A failed pass never blocks the next one.
        m_inLayout = false;
        throw;
    }
    m_inLayout = false;
}

void frmPropertySheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    run(u"Form_Resize", [&] { Layout(); });
}

void frmPropertySheet::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    run(u"Form_Unload", [&] {
        if (geometry() != m_placement) Utility::SaveAppWindow(QStringLiteral("Property Sheet"), hWnd());
    });
}

void frmPropertySheet::keyPressEvent(QKeyEvent* event)
{
    // F1 that no row took: the user's guide.
    if (keys::code(event) == keys::vbKeyF1) {
        run(u"Form_KeyDown", [&] { make<UserGuide>()->Interact(kTopicMain); });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmPropertySheet::EnsureRowVisible(int index)
{
    if (!m_scroll->isVisibleTo(m_outer)) return;
    if (index < m_scroll->value()) {
        m_scroll->setValue(index);
        return;
    }
    const int shown = m_outer->height() / rowHeight();
    if (index > m_scroll->value() + shown - 1) m_scroll->setValue(index - shown + 1);
}

bool frmPropertySheet::ConsumesKey(int index, int keyCode, int shift) const
{
    const int n = rowCount();
    if (index == 0 && ((keyCode == keys::vbKeyUp && shift == 0) ||
                       (keyCode == keys::vbKeyTab && shift == keys::vbShiftMask)))
        return true;
    // The last row keeps the focus in the sheet, a single row included.
    if (index == n - 1 && (((keyCode == keys::vbKeyDown || keyCode == keys::vbKeyTab) && shift == 0) ||
                           keyCode == keys::vbKeyReturn))
        return true;
    return false;
}

void frmPropertySheet::ShowRefusal(const com::ComPtr<_SheetProperty>& property, const QString& message)
{
    const QString help = property->HelpFileName();
    Utility::MessageBox(message, ui::vbInformation | (help.isEmpty() ? 0 : ui::vbMsgBoxHelpButton),
                        QStringLiteral("Invalid ") + property->Caption(), help, property->HelpContextID());
}

void frmPropertySheet::ShowRowHelp(int index)
{
    auto property = descriptor(index);
    if (property)
        zkwin32::ShowHelpFile(property->HelpFileName(), property->HelpContextID());
    else
        make<UserGuide>()->Interact(kTopicMain);
}

void frmPropertySheet::RowGotFocus(int index)
{
    m_current = index;
    UpdateDescription();
}

void frmPropertySheet::RowSetValue(int index, const com::Variant& value, QString* message)
{
    auto property = descriptor(index);
    if (!m_controller || !property) return;
    m_controller->SetValue(property->Name(), value, *message);
    if (message->isEmpty()) UpdateForm();
}

void frmPropertySheet::RowInvokeBuilder(int index, com::Variant* value)
{
    auto property = descriptor(index);
    if (!m_controller || !property) return;
    m_controller->InvokeBuilder(property->Name(), property->Locked(), *value);
    if (property->Locked()) return;
    QString message;
    m_controller->SetValue(property->Name(), *value, message);
    if (message.isEmpty())
        UpdateForm();
    else
        ShowRefusal(property, message);
}

void frmPropertySheet::RowKeyDown(int index, int* keyCode, int* shift)
{
    if (*keyCode == keys::vbKeyF1) {
        // The window takes F1 before the row.
        *keyCode = 0;
        ShowRowHelp(index);
        return;
    }
    if (ConsumesKey(index, *keyCode, *shift)) *keyCode = 0;
}

bool frmPropertySheet::ValidateControls()
{
    return zkhandler::guard(u"frmPropertySheet", u"ValidateControls", [&] {
        PropertyBox* r = row(m_current);
        auto property = descriptor(m_current);
        if (!m_controller || !r || !property || !r->IsDirty() || property->Locked()) return true;
        QString message;
        m_controller->SetValue(property->Name(), r->Value(), message);
        if (message.isEmpty()) {
            UpdateForm();
            return true;
        }
        ShowRefusal(property, message);
        return false;
    });
}

QStringList frmPropertySheet::PrintedRow(PropertySheet* controller, int row)
{
    return zkhandler::guard(u"frmPropertySheet", u"PrintedRow", [&] {
        auto property = controller->Properties()->Item(row);
        com::Variant value = com::Variant::null();
        controller->GetValue(property->Name(), value);
        return QStringList{property->Caption(), property->VariantToString(value), property->Description()};
    });
}

}  // namespace kxlib
