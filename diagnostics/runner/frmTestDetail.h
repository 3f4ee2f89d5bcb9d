#pragma once
// frmTestDetail: the modal window of one executed test: its parameters, its
// results with expected and actual values side by side (a difference in
// red), and its problem log or the run-time error that stopped it. Three
// raised panels stacked in thirds of the client height. Interact fills it
// and shows it through the modal broker; it changes nothing.
//
// Failure behaviour: Interact promotes with "frmTestDetail"/"Interact" and
// the window is not shown (a test without results and without an error is
// such a failure); Form_Resize shows its error as a run-time error.

#include <common/Contracts.h>

#include <QDialog>

#include <array>

class QLabel;
class QTextEdit;

namespace kxlib {
class Frame;
}
namespace ui {
class ListView;
}

namespace kxdiag {

class frmTestDetail : public QDialog {
    Q_OBJECT
public:
    explicit frmTestDetail(QWidget* parent = nullptr);
    ~frmTestDetail() override;

    void Interact(const QString& key, com::ComPtr<kxcomd::ITest> test, int32_t errCode, const QString& errMsg);
    void Form_Resize();
    // The heights of the three panels for a client height H and ty twips
    // per pixel: a third cut down to whole pixels, twice, then the rest.
    static std::array<double, 3> PanelHeights(double H, double ty);

    kxlib::Frame* fraParameters = nullptr;
    kxlib::Frame* fraResults = nullptr;
    kxlib::Frame* fraProblemLog = nullptr;
    ui::ListView* lstParameters = nullptr;
    ui::ListView* lstResults = nullptr;
    QLabel* lblProblemLog = nullptr;
    QTextEdit* txtProblemLog = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

}  // namespace kxdiag
