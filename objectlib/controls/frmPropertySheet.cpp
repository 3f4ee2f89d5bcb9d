#include "frmPropertySheet.h"

#include "../workspace/Utility.h"
#include "PropertySheet.h"
#include "SheetProperty.h"

#include <ui/MessageBox.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace kxlib {

namespace {

QString projectName()
{
    return QString::fromUtf16(kProjectName);
}

}  // namespace

frmPropertySheet::frmPropertySheet(PropertySheet* controller) : QWidget(nullptr, Qt::Tool), m_controller(controller)
{
    setObjectName(QStringLiteral("frmPropertySheet"));
    setWindowTitle(QStringLiteral("Properties"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_outer = new QWidget(this);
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
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setReadOnly(true);
    m_description->setFrameShape(QFrame::StyledPanel);
    ensureRow(0).box->hide();
    resize(350, 400);
}

frmPropertySheet::~frmPropertySheet() = default;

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
    return m_rows.empty() ? 20 : m_rows[0].value->sizeHint().height() + 2;
}

frmPropertySheet::Row& frmPropertySheet::ensureRow(int index)
{
    while (int(m_rows.size()) <= index) {
        Row row;
        const int i = int(m_rows.size());
        row.box = new QWidget(m_inner);
        row.box->setObjectName(QStringLiteral("PropertyBox%1").arg(i));
        row.caption = new QLabel(row.box);
        row.caption->setTextFormat(Qt::PlainText);
        row.value = new QLineEdit(row.box);
        row.value->setFrame(false);
        row.value->installEventFilter(this);
        connect(row.value, &QLineEdit::textEdited, this, [this, i] { rowTextEdited(i); });
        row.box->setGeometry(0, rowHeight() * i, m_inner->width(), rowHeight());
        m_rows.push_back(std::move(row));
    }
    return m_rows[size_t(index)];
}

int frmPropertySheet::rowCount() const
{
    int n = 0;
    for (const Row& r : m_rows)
        if (r.property) ++n;
    return n;
}

QLineEdit* frmPropertySheet::valueEditor(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)].value : nullptr;
}

QLabel* frmPropertySheet::captionLabel(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)].caption : nullptr;
}

QString frmPropertySheet::descriptionText() const
{
    return m_description->toPlainText();
}

void frmPropertySheet::EnsureVisible(bool SetFocus)
{
    zkhandler::guard(u"frmPropertySheet", u"EnsureVisible", [&] {
        if (!isVisible()) {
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

void frmPropertySheet::setRowValue(Row& row, const com::Variant& value)
{
    m_loading = true;
    row.value->setText(row.property->VariantToString(value));
    row.value->setCursorPosition(0);
    row.value->setReadOnly(row.property->Locked() || row.property->MustUseBuilder());
    row.caption->setText(row.property->Caption());
    row.dirty = false;
    m_loading = false;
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
            Row& row = ensureRow(j);
            row.property = property;
            setRowValue(row, value);
            row.box->show();
        }
        for (int i = n; i < int(m_rows.size()); ++i) {
            if (m_current == i) m_current = 0;
            Row& row = m_rows[size_t(i)];
            if (row.box->isHidden() && !row.property) break;
            row.property = nullptr;
            row.dirty = false;
            row.box->hide();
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
    if (m_current < n && m_current < int(m_rows.size()) && m_rows[size_t(m_current)].property) {
        auto p = m_rows[size_t(m_current)].property;
        m_description->setPlainText(p->Caption() + QStringLiteral(":  ") + p->Description());
    } else {
        m_description->clear();
    }
}

void frmPropertySheet::Layout()
{
    if (m_inLayout) return;
    m_inLayout = true;
    const int W = width(), H = height();
    const int D = 3 * fontMetrics().height() + 10;
    const int descriptionTop = std::max(0, H - D);
    m_description->setGeometry(3, descriptionTop + 3, std::max(0, W - 6), std::max(0, D - 6));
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
    // The panel follows the scroll bar, whose value the new maximum clamps,
    // so the rows shown and the bar agree after every pass.
    m_inner->setGeometry(3, -R * m_scroll->value(), B, R * n);
    const int rowWidth = std::max(0, B - 4);
    int captionWidth = 0;
    for (int i = 0; i < n && i < int(m_rows.size()); ++i)
        captionWidth = std::max(captionWidth, m_rows[size_t(i)].caption->sizeHint().width() + 6);
    for (int i = 0; i < n && i < int(m_rows.size()); ++i) {
        Row& row = m_rows[size_t(i)];
        row.box->setGeometry(0, R * i, rowWidth, R);
        row.caption->setGeometry(0, 0, captionWidth, R);
        row.value->setGeometry(captionWidth + 1, 0, std::max(0, rowWidth - captionWidth - 1), R);
    }
    m_inLayout = false;
}

void frmPropertySheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    auto context = zkhandler::CreateContext(projectName(), QStringLiteral("frmPropertySheet"),
                                            QStringLiteral("Form_Resize"), true, true);
    zkhandler::guard(u"frmPropertySheet", u"Form_Resize", [&] { Layout(); });
}

void frmPropertySheet::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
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

bool frmPropertySheet::ConsumesKey(int index, int key, Qt::KeyboardModifiers modifiers) const
{
    const int n = rowCount();
    const bool none = modifiers == Qt::NoModifier;
    if (index == 0 && ((key == Qt::Key_Up && none) || key == Qt::Key_Backtab ||
                       (key == Qt::Key_Tab && modifiers == Qt::ShiftModifier)))
        return true;
    // The last row keeps the focus in the sheet, a single row included.
    if (index == n - 1 && (((key == Qt::Key_Down || key == Qt::Key_Tab) && none) || key == Qt::Key_Return ||
                           key == Qt::Key_Enter))
        return true;
    return false;
}

int frmPropertySheet::indexOf(QObject* editor) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value == editor) return int(i);
    return -1;
}

bool frmPropertySheet::commitRow(int index)
{
    if (!m_controller || index < 0 || index >= int(m_rows.size())) return true;
    Row& row = m_rows[size_t(index)];
    if (!row.dirty || !row.property || row.property->Locked()) return true;
    QString message;
    m_controller->SetValue(row.property->Name(), row.property->StringToVariant(row.value->text()), message);
    if (message.isEmpty()) {
        row.dirty = false;
        UpdateForm();
        return true;
    }
    const QString help = row.property->HelpFileName();
    Utility::MessageBox(message, ui::vbInformation | (help.isEmpty() ? 0 : ui::vbMsgBoxHelpButton),
                        QStringLiteral("Invalid ") + row.property->Caption(), help, row.property->HelpContextID());
    return false;
}

void frmPropertySheet::rowTextEdited(int index)
{
    if (m_loading) return;
    Row& row = m_rows[size_t(index)];
    if (!row.property || row.property->Locked()) return;
    row.dirty = true;
    if (!row.property->ContinuousUpdates()) return;
    auto context = zkhandler::CreateContext(projectName(), QStringLiteral("frmPropertySheet"),
                                            QStringLiteral("PropertyBox_SetValue"), true, true);
    zkhandler::guard(u"frmPropertySheet", u"PropertyBox_SetValue", [&] {
        QString message;
        m_controller->SetValue(row.property->Name(), row.property->StringToVariant(row.value->text()), message);
        if (message.isEmpty()) {
            row.dirty = false;
            const QString typed = row.value->text();
            const int caret = row.value->cursorPosition();
            UpdateForm();
            // The row keeps what is being typed while the others re-read.
            m_loading = true;
            row.value->setText(typed);
            row.value->setCursorPosition(caret);
            m_loading = false;
        }
    });
}

bool frmPropertySheet::ValidateControls()
{
    return zkhandler::guard(u"frmPropertySheet", u"ValidateControls", [&] { return commitRow(m_current); });
}

bool frmPropertySheet::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        auto context = zkhandler::CreateContext(projectName(), QStringLiteral("frmPropertySheet"),
                                                QStringLiteral("PropertyBox_GotFocus"), true, true);
        zkhandler::guard(u"frmPropertySheet", u"PropertyBox_GotFocus", [&] {
            if (m_current != index && !commitRow(m_current)) {
                // A refused edit keeps the focus in its row.
                if (QLineEdit* back = valueEditor(m_current)) back->setFocus();
                return;
            }
            m_current = index;
            EnsureRowVisible(index);
            UpdateDescription();
        });
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ConsumesKey(index, key->key(), key->modifiers() & ~Qt::KeypadModifier)) return true;
        int target = -1;
        if (key->key() == Qt::Key_Up) target = index - 1;
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            target = index + 1;
        if (key->key() == Qt::Key_Tab) target = index + 1;
        if (key->key() == Qt::Key_Backtab) target = index - 1;
        if (target >= 0 && target < rowCount()) {
            m_rows[size_t(target)].value->setFocus();
            m_rows[size_t(target)].value->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
