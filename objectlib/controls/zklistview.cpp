#include "zklistview.h"

#include <ui/Metrics.h>
#include <zkhandler.h>

#include <cmath>
#include <vector>

namespace kxlib::zklistview {

namespace {

bool g_fitColumnsBusy = false;

double round2(double v)
{
    return std::nearbyint(v);
}

}  // namespace

QString lvwEncodeKey(const QString& text)
{
    return zkhandler::guard(u"zklistview", u"lvwEncodeKey", [&] { return QStringLiteral("K") + text; });
}

QString lvwDecodeKey(const QString& key)
{
    return zkhandler::guard(u"zklistview", u"lvwDecodeKey", [&] { return key.mid(1); });
}

void lvwFitColumns(ui::ListView* listView, int32_t fixedColumns)
{
    zkhandler::guard(u"zklistview", u"lvwFitColumns", [&] {
        if (!listView) zkhandler::RaiseInvalidArgument(QStringLiteral("ListView"), com::Variant::nothing());
        const int cols = listView->ColumnCount();
        if (cols == 0) return;
        if (g_fitColumnsBusy) return;
        g_fitColumnsBusy = true;
        struct Clear {
            ~Clear() { g_fitColumnsBusy = false; }
        } clear;
        if (fixedColumns < 0 || fixedColumns > cols)
            zkhandler::RaiseInvalidArgument(QStringLiteral("FixedColumns"), com::Variant(int(fixedColumns)));

        const double px = round2(ui::TwipsPerPixelX());
        const int rows = listView->ItemCount();
        // display position (1-based) -> column (1-based)
        std::vector<int> order(size_t(cols) + 1, 0);
        for (int c = 1; c <= cols; ++c) order[size_t(listView->Position(c))] = c;
        const bool scrollBar = rows >= 2 && listView->Height() < lvwRequiredHeight(listView, rows);
        double available = listView->Width() - 6 * px;
        if (scrollBar) available -= ui::GetSystemMetrics(ui::SM_CXVSCROLL) * px;
        available = round2(available);
        for (int pos = 1; pos <= fixedColumns; ++pos)
            available = round2(available - listView->ColumnWidth(order[size_t(pos)]));
        if (available <= 0) return;
        double total = 0;
        for (int pos = fixedColumns + 1; pos <= cols; ++pos)
            total = round2(total + listView->ColumnWidth(order[size_t(pos)]));
        if (total == 0) return;
        const double ratio = available / total;
        if (std::fabs(ratio - 1) <= 0.00001) return;
        for (int pos = fixedColumns + 1; pos <= cols; ++pos) {
            const int c = order[size_t(pos)];
            listView->SetColumnWidth(c, float(listView->ColumnWidth(c) * ratio));
        }
    });
}

int32_t lvwRequiredHeight(ui::ListView* listView, int32_t rows)
{
    return zkhandler::guard(u"zklistview", u"lvwRequiredHeight", [&] {
        if (!listView) zkhandler::RaiseInvalidArgument(QStringLiteral("ListView"), com::Variant::nothing());
        const double p = round2(ui::TwipsPerPixelY());
        const double h = round2(listView->ItemHeight());
        double result = h * rows + 6 * p;
        if (!listView->HideColumnHeaders()) result += h + 3 * p;
        return int32_t(result);
    });
}

}  // namespace kxlib::zklistview
