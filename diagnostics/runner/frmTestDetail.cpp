#include "frmTestDetail.h"

#include <controls/Frame.h>

#include <com/VbErrors.h>
#include <ui/ListView.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kxdiag {

namespace {
double tx() { return std::round(ui::TwipsPerPixelX()); }
double ty() { return std::round(ui::TwipsPerPixelY()); }
void place(QWidget* w, double l, double t, double wd, double h)
{
    w->setGeometry(int(std::lround(l / tx())), int(std::lround(t / ty())), int(std::lround(wd / tx())),
                   int(std::lround(h / ty())));
}
const QColor kBlue(0, 0, 254);
const QColor kRed(255, 0, 0);
}  // namespace

frmTestDetail::frmTestDetail(QWidget* parent) : QDialog(ui::requireWindows(parent))
{
    setObjectName(u"frmTestDetail"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    const auto frame = [&](const QString& name) {
        auto* f = new kxlib::Frame(this);
        f->setObjectName(name);
        f->InitNew();
        f->setBorderStyle(2);
        f->setCaption(QString());
        return f;
    };
    fraParameters = frame(u"fraParameters"_s);
    fraResults = frame(u"fraResults"_s);
    fraProblemLog = frame(u"fraProblemLog"_s);
    lstParameters = new ui::ListView(fraParameters);
    lstParameters->setObjectName(u"lstParameters"_s);
    lstResults = new ui::ListView(fraResults);
    lstResults->setObjectName(u"lstResults"_s);
    for (ui::ListView* l : {lstParameters, lstResults}) {
        l->setRootIsDecorated(false);
        l->header()->setStretchLastSection(false);
    }
    lblProblemLog = new QLabel(u"Problem Log:"_s, fraProblemLog);
    lblProblemLog->setObjectName(u"lblProblemLog"_s);
    place(lblProblemLog, 72, 72, 1632, 228);
    txtProblemLog = new QTextEdit(fraProblemLog);
    txtProblemLog->setObjectName(u"txtProblemLog"_s);
    txtProblemLog->setReadOnly(true);
    txtProblemLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(u"Courier New"_s);
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(7.8);
    txtProblemLog->setFont(mono);
    resize(int(std::lround(9612 / tx())), int(std::lround(7224 / ty())));
}

frmTestDetail::~frmTestDetail() = default;

void frmTestDetail::Interact(const QString& key, com::ComPtr<kxcomd::ITest> test, int32_t errCode,
                             const QString& errMsg)
{
    zkhandler::guard(u"frmTestDetail", u"Interact", [&] {
        if (!test) throw com::vbError(91);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->geometry();
            move((s.width() - width()) / 2, (s.height() - height()) / 2);
        }
        setWindowTitle(key);
        lstParameters->AddColumn(u"Parameter"_s, 2880);
        lstParameters->AddColumn(u"Value"_s, 5760);
        if (auto p = test->Parameters()) {
            for (int32_t i = 0; i < p->Count(); ++i) {
                auto item = p->Item(com::Variant(i));
                QTreeWidgetItem* row = lstParameters->AddItem(QString(), {item->Name(), item->Value()});
                lstParameters->SetForeColor(row, kBlue, 2);
            }
        }
        lstResults->AddColumn(u"Result"_s, 2880);
        lstResults->AddColumn(u"Expected Value"_s, 2880);
        lstResults->AddColumn(u"Actual Value"_s, 2880);
        auto results = test->Results();
        if (results) {
            for (int32_t i = 0; i < results->Count(); ++i) {
                auto item = results->Item(com::Variant(i));
                const QString expected = item->ExpectedValue(), actual = item->ActualValue();
                QTreeWidgetItem* row = lstResults->AddItem(QString(), {item->Name(), expected, actual});
                lstResults->SetForeColor(row, kBlue, 2);
                lstResults->SetForeColor(row, expected == actual ? kBlue : kRed, 3);
            }
        }
        if (errCode != 0) {
            txtProblemLog->setPlainText(u"Test.Execute returned run-time error "_s + QString::number(errCode) + u": "_s +
                                        errMsg);
        } else {
            if (!results) throw com::vbError(91);
            txtProblemLog->setPlainText(results->ProblemLog());
        }
        QPalette pal = txtProblemLog->palette();
        pal.setColor(QPalette::Text, QColor(0, 0, 255));
        txtProblemLog->setPalette(pal);
        Form_Resize();
        ui::execModal(this);
    });
}

void frmTestDetail::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Form_Resize();
}

std::array<double, 3> frmTestDetail::PanelHeights(double H, double pixel)
{
    const double third = std::trunc(std::trunc(H / 3) / pixel) * pixel;
    return {third, third, H - 2 * third};
}

void frmTestDetail::Form_Resize()
{
    zkhandler::guard(u"frmTestDetail", u"Form_Resize", [&] {
        const double W = std::round(width() * tx()), H = std::round(height() * ty());
        const double third = PanelHeights(H, ty())[0];
        place(fraParameters, 0, 0, W, third);
        place(fraResults, 0, third, W, third);
        place(fraProblemLog, 0, 2 * third, W, H - 2 * third);
        const double L = std::max(0.0, W - 8 * tx());
        const double listH = std::max(0.0, third - 8 * ty());
        place(lstParameters, 4 * tx(), 4 * ty(), L, listH);
        place(lstResults, 4 * tx(), 4 * ty(), L, listH);
        place(txtProblemLog, 4 * tx(), 24 * ty(), L, std::max(0.0, (H - 2 * third) - 28 * ty()));
        if (lstParameters->ColumnCount() == 2) {
            const double first = lstParameters->ColumnWidth(1);
            lstParameters->SetColumnWidth(2, std::max(0.0, std::round(L - 6 * tx() - first)));
        }
        if (lstResults->ColumnCount() == 3) {
            const double first = lstResults->ColumnWidth(1);
            const double each = std::max(0.0, std::trunc(std::round(L - 6 * tx() - first) / 2));
            lstResults->SetColumnWidth(2, each);
            lstResults->SetColumnWidth(3, each);
        }
    });
}

}  // namespace kxdiag
