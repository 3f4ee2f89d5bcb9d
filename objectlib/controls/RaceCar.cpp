#include "RaceCar.h"

#include "../resources/LibraryPicture.h"
#include "../errors/Utility.h"
#include "../basics/WorkspaceServices.h"

#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <ui/Sound.h>
#include <zkhandler.h>

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace kxlib {

namespace {

constexpr int kBitmapDriving = 18;
constexpr int kBitmapWaving = 19;
constexpr int kPictureWidth = 221;
constexpr int kPictureHeight = 106;
const QString kWaveSound = QStringLiteral("KestrixBeep10.wav");

std::function<uint32_t()>& tickSource()
{
    return WorkspaceServices::Current().get<RaceCar::TickSourceSlot>();
}

std::function<void(RaceCar*, int, int)>& frameObserver()
{
    return WorkspaceServices::Current().get<RaceCar::FrameObserverSlot>();
}

uint32_t ticks()
{
    return tickSource() ? tickSource()() : uint32_t(ui::GetTickCount());
}

void run(QStringView method, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("RaceCar"),
                                            method.toString(), true, true);
    zkhandler::guard(u"RaceCar", method, body);
}

// A pose with its magenta ground made transparent; an empty picture when
// the library's resources cannot be read.
QImage pose(int id)
{
    try {
        QImage picture = LoadLibraryPicture(id).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
        }
        return picture;
    } catch (const com::Error&) {
        return QImage();
    }
}

QColor face()
{
    return ui::sysColor(ui::COLOR_BTNFACE);
}

}  // namespace

RaceCar::RaceCar(QWidget* parent) : ui::UserControl(parent), m_alive(std::make_shared<bool>(true))
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
    m_driving = pose(kBitmapDriving);
    m_waving = pose(kBitmapWaving);
}

RaceCar::~RaceCar()
{
    *m_alive = false;
}

void RaceCar::setBorderWidth(int32_t width)
{
    zkhandler::guard(u"RaceCar", u"BorderWidth", [&] {
        m_borderWidth = width;
        LayoutCanvas();
    });
}

void RaceCar::LayoutCanvas()
{
    const int b = m_borderWidth;
    m_canvasRect = QRect(b + 2, b + 2, std::max(0, ScaleWidth() - 2 * b - 4), std::max(0, ScaleHeight() - 2 * b - 4));
    m_canvas = QImage(m_canvasRect.size(), QImage::Format_RGB32);
    m_canvas.fill(face());
    // A fresh store starts as the cleared canvas, so a wave before the
    // first finale shows the car on the plain ground.
    m_store[0] = m_canvas;
    m_store[1] = m_canvas;
    m_selected = 0;
}

QPoint RaceCar::DrivePosition(int count, int canvasWidth)
{
    const float f = float(count * (count + 1) - 21) / 4269.0f;
    const int x = ui::roundHalfEven(float(canvasWidth - 32) * f + 32.0f);
    const float angle = float(count - 7) / 58.0f * 15.70796f;
    const float amplitude = 74.0f * 0.85f;
    const int y = std::max(ui::roundHalfEven(71.0f - std::fabs(std::sin(angle)) * amplitude * f), 0);
    return {x, y};
}

void RaceCar::Animate()
{
    zkhandler::guard(u"RaceCar", u"Animate", [&] {
        m_canvas.fill(face());
        m_timer->setInterval(1);
        m_timer->start();
    });
}

void RaceCar::Paint()
{
    const int w = ScaleWidth() - 1, h = ScaleHeight() - 1, b = m_borderWidth;
    const QColor light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT), shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
    QImage& surface = beginPaint(face());
    {
        QPainter p(&surface);
        ui::LineTo(p, {0, h}, {0, 0}, light);
        ui::LineTo(p, {0, 0}, {w, 0}, light);
        ui::LineTo(p, {w, 0}, {w, h}, shadow);
        ui::LineTo(p, {w, h}, {0, h}, shadow);
        ui::LineTo(p, {b, h - b}, {b, b}, shadow);
        ui::LineTo(p, {b, b}, {w - b, b}, shadow);
        ui::LineTo(p, {w - b, b}, {w - b, h - b}, light);
        ui::LineTo(p, {w - b, h - b}, {b, h - b}, light);
        if (UserMode()) p.drawImage(m_canvasRect.topLeft(), m_canvas);
    }
    endPaint();
}

void RaceCar::ShowCanvas()
{
    Paint();
    repaint();
}

void RaceCar::RestoreBackground()
{
    m_canvas = m_store[m_selected];
}

void RaceCar::SaveBackground()
{
    m_store[m_selected] = m_canvas;
}

void RaceCar::DrawPicture(const QImage& picture)
{
    QPainter p(&m_canvas);
    p.drawImage(m_position, picture);
}

void RaceCar::FadePrevious()
{
    // Merged with the back colour, dark parts of the old picture vanish and
    // light parts stay as a pale trail.
    QPainter p(&m_canvas);
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p.fillRect(QRect(m_previous, m_previous + QPoint(kPictureWidth, kPictureHeight)), face());
}

bool RaceCar::WaitUntil(uint32_t from, uint32_t ms)
{
    const std::shared_ptr<bool> alive = m_alive;
    while (!m_stop && ticks() - from < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!*alive) return false;
    }
    return true;
}

void RaceCar::Print3DText(int left, int top, const QString& text)
{
    zkhandler::guard(u"RaceCar", u"Print3DText", [&] {
        QPainter p(&m_canvas);
        p.setFont(font());
        const int ascent = p.fontMetrics().ascent();
        const struct {
            QColor color;
            int dx, dy;
        } passes[] = {
            {face(), 4, 4},
            {face(), 3, 3},
            {ui::sysColor(ui::COLOR_BTNSHADOW), 2, 2},
            {Qt::black, 1, 1},
            {ui::sysColor(ui::COLOR_BTNHIGHLIGHT), -1, -1},
            {ui::sysColor(ui::COLOR_ACTIVECAPTION), 0, 0},
        };
        for (const auto& pass : passes) {
            p.setPen(pass.color);
            p.drawText(QPoint(left + pass.dx, top + pass.dy + ascent), text);
        }
    });
}

void RaceCar::Tick()
{
    m_running = true;
    const std::shared_ptr<bool> alive = m_alive;
    run(u"Timer1_Timer", [&] {
        m_timer->stop();
        m_canvas.fill(face());
        const int canvasWidth = m_canvas.width(), canvasHeight = m_canvas.height();
        std::uniform_real_distribution<float> rnd(0.0f, 1.0f);
        m_position = QPoint(ui::roundHalfEven(ScaleWidth()), 0);
        const QColor dust = ui::sysColor(ui::COLOR_BTNHIGHLIGHT);
        for (int count = 65; count > 6 && !m_stop; --count) {
            const uint32_t t0 = ticks();
            m_previous = m_position;
            m_position = DrivePosition(count, canvasWidth);
            int dots = 0;
            if (count < 62) {
                for (int pass = 0; pass < 64 && !m_stop && ticks() - t0 < 20; ++pass) {
                    for (int i = 0; i < count - 7; ++i) {
                        const float r1 = rnd(m_rng), r2 = rnd(m_rng);
                        const int x = ui::roundHalfEven(m_position.x() + r1 * float(canvasWidth - m_position.x()));
                        const int y = ui::roundHalfEven(r2 * float(canvasHeight));
                        if (m_canvas.rect().contains(x, y)) m_canvas.setPixelColor(x, y, dust);
                        ++dots;
                    }
                }
            }
            FadePrevious();
            if (count == 7) {
                Finale();
                if (!*alive) return;
            }
            DrawPicture(m_driving);
            ShowCanvas();
            if (frameObserver()) frameObserver()(this, count, dots);
            if (!WaitUntil(t0, 20)) return;
        }
        if (!WaitUntil(ticks(), 250)) return;
        Wave(false);
    });
    if (*alive) m_running = false;
}

void RaceCar::Finale()
{
    const std::shared_ptr<bool> alive = m_alive;
    DrawPicture(m_driving);
    m_selected = 1;
    SaveBackground();

    auto product = Utility::ProductInfo();
    const QString name = product->Name(), version = product->Version();
    const int canvasWidth = m_canvas.width();
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPointSizeF(28);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    setFont(nameFont);
    const QFontMetricsF nameMetrics(nameFont, &m_canvas);
    const int nameW = ui::roundHalfEven(nameMetrics.horizontalAdvance(name));
    const int nameH = ui::roundHalfEven(nameMetrics.height());
    const int nameX = canvasWidth - 24 - nameW;
    for (int n = 49; n >= 1; n -= 2) {
        const uint32_t t = ticks();
        RestoreBackground();
        Print3DText(nameX, ui::roundHalfEven(16 - nameH * 0.02 * n), name);
        ShowCanvas();
        if (!WaitUntil(t, 8)) return;
    }
    SaveBackground();

    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setBold(true);
    versionFont.setItalic(true);
    for (int i = 1; i <= 49; i += 2) {
        const uint32_t t = ticks();
        versionFont.setPointSizeF(i * 1.28);
        setFont(versionFont);
        const QFontMetricsF metrics(versionFont, &m_canvas);
        const int verW = ui::roundHalfEven(metrics.horizontalAdvance(version));
        const int verH = ui::roundHalfEven(metrics.height());
        const int verX = canvasWidth - 24 - verW;
        const int verY = (nameH + 180 - verH) / 2;
        RestoreBackground();
        Print3DText(verX, verY, version);
        ShowCanvas();
        if (!WaitUntil(t, 8)) return;
    }
    if (!*alive) return;
    FadePrevious();
    // The driving pose's head, which the waving pose does not cover.
    QPainter(&m_canvas).fillRect(QRect(m_previous + QPoint(80, 24), m_previous + QPoint(80 + 14, 24 + 13)), face());
    SaveBackground();
}

void RaceCar::Wave(bool sound)
{
    zkhandler::guard(u"RaceCar", u"Wave", [&] {
        if (sound) {
            const QString path = QFileInfo(LibraryFile()).absolutePath() + QLatin1Char('/') + kWaveSound;
            if (QFileInfo::exists(path)) ui::PlaySound(path, ui::SND_FILENAME | ui::SND_ASYNC);
        }
        RestoreBackground();
        DrawPicture(m_waving);
        ShowCanvas();
        if (!WaitUntil(ticks(), 1000)) return;
        RestoreBackground();
        DrawPicture(m_driving);
        ShowCanvas();
    });
}

void RaceCar::resizeEvent(QResizeEvent* event)
{
    ui::UserControl::resizeEvent(event);
    run(u"UserControl_Resize", [&] {
        LayoutCanvas();
        Paint();
    });
}

void RaceCar::mousePressEvent(QMouseEvent* event)
{
    run(u"UserControl_MouseDown", [&] {
        // A run in progress keeps going undisturbed.
        if (m_running) return;
        const QPoint at = event->position().toPoint() - m_canvasRect.topLeft();
        const bool onCar = m_position.x() < at.x() && at.x() < m_position.x() + kPictureWidth &&
                           m_position.y() < at.y() && at.y() < m_position.y() + kPictureHeight;
        if (!onCar) return;
        if (event->button() == Qt::LeftButton) {
            m_running = true;
            const std::shared_ptr<bool> alive = m_alive;
            Wave(true);
            if (*alive) m_running = false;
        } else if (event->button() == Qt::RightButton) {
            Animate();
        }
    });
}

void RaceCar::showEvent(QShowEvent* event)
{
    ui::UserControl::showEvent(event);
    m_stop = false;
}

void RaceCar::hideEvent(QHideEvent* event)
{
    ui::UserControl::hideEvent(event);
    m_stop = true;
}

}  // namespace kxlib
