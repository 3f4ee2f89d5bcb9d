#pragma once
// RaceCar: the animated product banner. Inside a sunken frame a race car
// drives in from the right, bouncing five times and slowing down, with a
// spray of light dots behind it, and stops near the left edge; the
// product's name drops in from above and its version grows below it, both
// in three-dimensional lettering; then the driver waves for a second. A
// left click on the car makes the driver wave again (with the wave sound,
// "KestrixBeep10.wav" beside the library, when it exists); a right click
// replays the whole animation. Clicks on the car are ignored while an
// animation runs.
//
// All drawing goes to a hidden canvas (BorderWidth + 2 pixels inside the
// control's edges) that is copied onto the control once per frame. The run
// happens inside one timer tick after Animate; its waits pace frames by the
// millisecond tick count and let pending events run. Hiding the control
// stops a run at its next wait; showing it again clears that stop.
//
// Pixels throughout. Errors in handlers are logged to the problem log;
// BorderWidth and Animate raise them. User-interface thread only.

#include <Kxlib.h>

#include <ui/UserControl.h>

#include <QImage>

#include <functional>
#include <random>

class QTimer;

namespace kxlib {

class KXLIB_API RaceCar : public ui::UserControl {
    Q_OBJECT
public:
    explicit RaceCar(QWidget* parent = nullptr);
    ~RaceCar() override;

    int32_t BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int32_t width);
    // Clears the canvas and starts a run at the next timer tick.
    void Animate();

    // The picture's top-left corner on the canvas in the drive frame of
    // `count` (65 down to 7) on a canvas `canvasWidth` pixels wide.
    static QPoint DrivePosition(int count, int canvasWidth);

    QRect canvasRect() const { return m_canvasRect; }
    const QImage& canvas() const { return m_canvas; }
    QPoint position() const { return m_position; }
    bool running() const { return m_running; }
    bool stopped() const { return m_stop; }
    void SeedRandom(uint32_t seed) { m_rng.seed(seed); }

    // Test seams, slots of the workspace's service root: the millisecond
    // clock the waits read (empty: the system's tick count), and a callback
    // after every shown drive frame with its count and the number of dust
    // dots it set.
    struct TickSourceSlot {
        using Value = std::function<uint32_t()>;
    };
    struct FrameObserverSlot {
        using Value = std::function<void(RaceCar*, int count, int dots)>;
    };

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LayoutCanvas();
    void Paint();
    void Tick();
    void Finale();
    void Wave(bool sound);
    void Print3DText(int left, int top, const QString& text);
    void ShowCanvas();
    void RestoreBackground();
    void SaveBackground();
    void DrawPicture(const QImage& picture);
    void FadePrevious();
    // Waits until the clock is `ms` past `from`; false when the control
    // went away meanwhile (nothing of it may be touched then).
    bool WaitUntil(uint32_t from, uint32_t ms);

    int32_t m_borderWidth = 4;
    QTimer* m_timer;
    QRect m_canvasRect;
    QImage m_canvas;
    // The background store: the first image until a finale, then the
    // second, which holds the final scene without the car.
    QImage m_store[2];
    int m_selected = 0;
    QImage m_driving;
    QImage m_waving;
    QPoint m_position;
    QPoint m_previous;
    bool m_stop = false;
    bool m_running = false;
    std::mt19937 m_rng{12345};
    std::shared_ptr<bool> m_alive;
};

}  // namespace kxlib
