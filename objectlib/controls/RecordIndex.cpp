#include "RecordIndex.h"

#include "../resources/LibraryPicture.h"
#include "CommandButton.h"
#include "../basics/WorkspaceServices.h"

#include <com/Variant.h>
#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <ui/PropertyBag.h>
#include <zkhandler.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace kxlib {

namespace {

const QString kItemName = QStringLiteral("ItemName");
constexpr int kPictures[4] = {34, 40, 38, 36};

std::function<void()>& beeper()
{
    return WorkspaceServices::Current().get<RecordIndex::BeeperSlot>();
}

QString ofCount(int32_t count)
{
    return QStringLiteral("of ") + QString::number(count);
}

auto context(const char* procedure)
{
    return zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("RecordIndex"),
                                    QString::fromUtf8(procedure), true, true);
}

}  // namespace

RecordIndex::RecordIndex(QWidget* parent) : ui::UserControl(parent)
{
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblItemName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextFormat(Qt::PlainText);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("txtItemNo"));
    m_number->setFrame(false);
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setToolTip(QStringLiteral("Record Number"));
    m_number->installEventFilter(this);
    m_count = new QLabel(QStringLiteral("of 297"), this);
    m_count->setObjectName(QStringLiteral("lblItemCount"));
    m_count->setTextFormat(Qt::PlainText);
    const char* names[4] = {"cmdMoveFirst", "cmdMovePrevious", "cmdMoveNext", "cmdMoveLast"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new CommandButton(this);
        m_buttons[i]->setObjectName(QString::fromUtf8(names[i]));
        m_buttons[i]->InitNew();
        m_buttons[i]->setCaption(QString());
        connect(m_buttons[i], &CommandButton::Click, this, [this, i] {
            auto c = context("cmdMove_Click");
            zkhandler::guard(u"RecordIndex", u"cmdMove_Click", [&] {
                const int32_t wanted[4] = {1, m_itemNo - 1, m_itemNo + 1, m_itemCount};
                RequestMove(wanted[i]);
            });
        });
    }
    m_number->setEnabled(false);
    for (auto* b : m_buttons) b->setEnabled(false);
    Layout();
}

RecordIndex::~RecordIndex() = default;

void RecordIndex::InitProperties()
{
    m_itemName = QStringLiteral("Record");
}

void RecordIndex::ReadProperties(const ui::PropertyBag& bag)
{
    m_itemName = com::vb::CStr(bag.ReadProperty(kItemName, com::Variant(QStringLiteral("Record"))));
    m_itemCount = 1000000;
    m_itemNo = 1;
    Update();
}

void RecordIndex::WriteProperties(ui::PropertyBag& bag)
{
    bag.WriteProperty(kItemName, com::Variant(m_itemName), com::Variant(QStringLiteral("Record")));
}

void RecordIndex::setItemName(const QString& name)
{
    zkhandler::guard(u"RecordIndex", u"ItemName", [&] {
        m_itemName = name;
        PropertyChanged(kItemName);
        Update();
    });
}

void RecordIndex::setItemCount(int32_t count)
{
    zkhandler::guard(u"RecordIndex", u"ItemCount", [&] {
        m_itemCount = count;
        Update();
    });
}

void RecordIndex::setItemNo(int32_t number)
{
    zkhandler::guard(u"RecordIndex", u"ItemNo", [&] {
        m_itemNo = number;
        Update();
    });
}

void RecordIndex::setEnabledFlag(bool enabled)
{
    zkhandler::guard(u"RecordIndex", u"Enabled", [&] {
        m_enabled = enabled;
        Update();
    });
}

void RecordIndex::SetFocus()
{
    zkhandler::guard(u"RecordIndex", u"SetFocus", [&] {
        m_number->setFocus();
        m_number->selectAll();
    });
}

void RecordIndex::Update()
{
    if (m_number->isEnabled() != m_enabled) {
        m_number->setEnabled(m_enabled);
        for (auto* b : m_buttons) b->setEnabled(m_enabled);
    }
    const bool visible = m_itemCount > 0;
    if (m_name->isVisibleTo(this) != visible) {
        m_name->setVisible(visible);
        m_buttons[0]->setVisible(visible);
        m_buttons[1]->setVisible(visible);
        m_number->setVisible(visible);
        m_buttons[2]->setVisible(visible);
        m_buttons[3]->setVisible(visible);
        m_count->setVisible(visible);
    }
    if (m_name->text() != m_itemName) m_name->setText(m_itemName);
    // No current record shows an empty box, not the digit 0.
    const QString number = m_itemNo == 0 ? QString() : QString::number(m_itemNo);
    if (m_number->text() != number) m_number->setText(number);
    if (m_count->text() != ofCount(m_itemCount)) m_count->setText(ofCount(m_itemCount));
    Layout();
    Repaint();
}

void RecordIndex::Layout()
{
    const QFont f = font();
    const int rowH = ui::roundHalfEven(ui::textHeight(f, this) + 2);
    const int btnTop = (height() - 18) / 2;
    const int rowTop = (height() - rowH) / 2;
    const int digits = m_itemCount == 0 ? 1 : int(QString::number(std::abs(int64_t(m_itemCount))).size());
    const int nameW = ui::textWidth(f, m_itemName, this) + 3;
    const int numW = ui::textWidth(f, QString(std::max(3, digits + 1), QLatin1Char('9')), this);
    const int countW = ui::textWidth(f, QStringLiteral("of ") + QString(digits + 2, QLatin1Char('9')), this);
    m_name->setGeometry(3, rowTop, nameW, rowH);
    m_buttons[0]->setGeometry(nameW + 6, btnTop, 18, 18);
    m_buttons[1]->setGeometry(nameW + 24, btnTop, 18, 18);
    m_number->setGeometry(nameW + 46, rowTop, numW, rowH);
    m_buttons[2]->setGeometry(nameW + numW + 51, btnTop, 18, 18);
    m_buttons[3]->setGeometry(nameW + numW + 69, btnTop, 18, 18);
    m_count->setGeometry(nameW + numW + 91, rowTop, countW, rowH);
}

void RecordIndex::Repaint()
{
    QImage& surface = beginPaint(palette().color(QPalette::Window));
    if (m_number->isVisibleTo(this)) {
        QPainter p(&surface);
        const QRect r = m_number->geometry();
        const int L = r.left(), T = r.top(), W = r.width(), H = r.height();
        const QColor black(Qt::black), light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT),
                     shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
        auto ring = [&](int l, int t, int r2, int b, const QColor& topLeft, const QColor& bottomRight) {
            ui::drawLine(p, {l, t}, {r2, t}, topLeft);
            ui::drawLine(p, {r2, t}, {r2, b}, bottomRight);
            ui::drawLine(p, {l, b}, {r2, b}, bottomRight);
            ui::drawLine(p, {l, t}, {l, b}, topLeft);
        };
        ring(L - 1, T - 1, L + W, T + H, black, light);
        ring(L - 2, T - 2, L + W + 1, T + H + 1, shadow, light);
    }
    endPaint();
}

void RecordIndex::resizeEvent(QResizeEvent* event)
{
    ui::UserControl::resizeEvent(event);
    auto c = context("UserControl_Resize");
    zkhandler::guard(u"RecordIndex", u"UserControl_Resize", [&] {
        Layout();
        Repaint();
    });
}

void RecordIndex::showEvent(QShowEvent* event)
{
    ui::UserControl::showEvent(event);
    for (int i = 0; i < 4; ++i) {
        try {
            m_buttons[i]->setPicture(LoadLibraryPicture(kPictures[i]));
            m_buttons[i]->setMaskColor(0xFF00FF);
            m_buttons[i]->setUseMaskColor(true);
        } catch (const com::Error&) {
            // A missing picture leaves the button as it was.
        }
    }
}

void RecordIndex::RequestMove(int32_t n)
{
    n = std::max(1, std::min(m_itemCount, n));
    bool cancel = false;
    emit MoveEvent(n, &cancel);
    if (cancel) return;
    m_itemNo = n;
    m_number->setText(QString::number(n));
}

double RecordIndex::Val(const QString& text)
{
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;
    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar kind = s[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base) {
            int i = 2;
            int64_t value = 0;
            for (; i < s.size(); ++i) {
                const int d = QStringLiteral("0123456789abcdef").indexOf(s[i].toLower());
                if (d < 0 || d >= base) break;
                value = value * base + d;
                if (value > 0xFFFFFFFFLL) return 1e300;  // beyond every integer form
            }
            // VB reads &H and &O as 16- or 32-bit integers: FFFF is -1.
            if (value <= 0xFFFF) return double(int16_t(uint16_t(value)));
            return double(int32_t(uint32_t(value)));
        }
    }
    int i = 0;
    QString number;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) number += s[i++];
    bool digits = false;
    while (i < s.size() && s[i].isDigit()) number += s[i++], digits = true;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        number += s[i++];
        while (i < s.size() && s[i].isDigit()) number += s[i++], digits = true;
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e') || s[i] == QLatin1Char('D') ||
                         s[i] == QLatin1Char('d'))) {
        int j = i + 1;
        QString exponent = QStringLiteral("E");
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) exponent += s[j++];
        const int start = j;
        while (j < s.size() && s[j].isDigit()) exponent += s[j++];
        if (j > start) number += exponent;
    }
    return number.toDouble();
}

bool RecordIndex::TypedNumber()
{
    if (m_itemCount == 0) return false;
    int32_t n = 0;
    try {
        n = com::vb::CLng(com::Variant(Val(m_number->text())));
    } catch (const com::Error&) {
        if (beeper()) beeper()();
        else QApplication::beep();
        m_number->clear();
        return true;
    }
    if (n < 1) {
        n = 1;
        m_number->setText(QStringLiteral("1"));
    } else if (n > m_itemCount) {
        n = m_itemCount;
        m_number->setText(QString::number(n));
    }
    bool cancel = false;
    emit MoveEvent(n, &cancel);
    // Enter never reaches the box, cancelled or not.
    return true;
}

bool RecordIndex::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_number) {
        if (event->type() == QEvent::FocusIn) {
            m_number->selectAll();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto c = context("txtItemNo_KeyDown");
                bool consumed = false;
                zkhandler::guard(u"RecordIndex", u"txtItemNo_KeyDown", [&] { consumed = TypedNumber(); });
                if (consumed) return true;
            }
        }
    }
    return ui::UserControl::eventFilter(watched, event);
}

}  // namespace kxlib
