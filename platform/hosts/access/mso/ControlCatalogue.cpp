/*
 * Holds the fixed table of built-in controls and builds nodes from it, either one control by id or
 * the complete built-in bars. catalogueEntry finds the entry, builtInControl turns it into a node
 * that knows its bar, and the caller then puts that node in the bar's list. The table itself is
 * constant, while the nodes are new at each call, so changing them does not touch the catalogue.
 */
#include "ControlCatalogue.h"

#include <algorithm>
#include <iterator>

namespace mso {

namespace {

// Sorted by id. Ids without a caption of their own are named "Command <id>".
const CatalogueEntry kCatalogue[] = {
    {1, 1, "Custom"},         {2, 1, "&Spelling..."},    {3, 1, "&Save"},          {4, 1, "&Print..."},
    {5, 1, nullptr},          {6, 1, nullptr},           {7, 1, nullptr},          {11, 1, nullptr},
    {12, 1, nullptr},         {14, 1, nullptr},          {15, 1, nullptr},         {18, 1, "&New..."},
    {19, 1, "&Copy"},         {21, 1, "Cu&t"},           {22, 1, "&Paste"},        {23, 1, "&Open..."},
    {25, 1, nullptr},         {42, 1, nullptr},          {51, 1, nullptr},         {106, 1, "&Close"},
    {108, 1, nullptr},        {109, 1, "Print Pre&view"}, {113, 1, nullptr},        {114, 1, nullptr},
    {115, 1, nullptr},        {120, 1, nullptr},         {121, 1, nullptr},        {122, 1, nullptr},
    {124, 1, nullptr},        {127, 1, nullptr},         {128, 1, "&Undo"},        {129, 1, "&Redo"},
    {130, 1, nullptr},        {131, 1, nullptr},         {132, 1, nullptr},        {133, 1, nullptr},
    {141, 1, nullptr},        {154, 1, nullptr},         {155, 1, nullptr},        {156, 1, nullptr},
    {157, 1, nullptr},        {164, 1, nullptr},         {165, 1, nullptr},        {166, 1, nullptr},
    {167, 1, nullptr},        {177, 1, nullptr},         {182, 1, nullptr},        {188, 1, nullptr},
    {194, 1, nullptr},        {210, 1, nullptr},         {211, 1, nullptr},        {212, 1, nullptr},
    {219, 1, nullptr},        {220, 1, nullptr},         {221, 1, nullptr},        {222, 1, nullptr},
    {227, 1, nullptr},        {229, 1, nullptr},         {247, 1, nullptr},        {253, 1, nullptr},
    {258, 1, nullptr},        {262, 1, nullptr},         {263, 1, nullptr},        {265, 1, nullptr},
    {266, 1, nullptr},        {267, 1, nullptr},         {269, 1, nullptr},        {282, 1, nullptr},
    {293, 1, nullptr},        {294, 1, nullptr},         {296, 1, nullptr},        {297, 1, nullptr},
    {302, 1, nullptr},        {313, 1, nullptr},         {446, 1, nullptr},        {448, 1, nullptr},
    {467, 1, nullptr},        {469, 1, nullptr},         {473, 1, nullptr},        {1736, 4, "Filter By &Value"},
    {30002, 10, "&File"},     {30003, 10, "&Edit"},      {30004, 10, "&View"},     {30007, 10, "&Tools"},
    {30009, 10, "&Window"},   {30010, 10, "&Help"},
};

}  // namespace

// Binary search, which works only while kCatalogue stays sorted by id; an entry out of order could
// be missed.
const CatalogueEntry* catalogueEntry(int id)
{
    auto it = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), id,
                               [](const CatalogueEntry& e, int key) { return e.id < key; });
    // lower_bound gives the first entry whose id is not below the one sought, which may be a
    // different one. Id 10 lands on 11 and gives null; an id above 30010 lands on the end, which
    // must be ruled out before it->id is read.
    return it != std::end(kCatalogue) && it->id == id ? &*it : nullptr;
}

// The new node is tied to `bar` but not yet in its list; the caller inserts it, at the place it
// chooses.
std::shared_ptr<ControlNode> builtInControl(const std::shared_ptr<BarNode>& bar, const CatalogueEntry& entry)
{
    auto c = newControl(bar, entry.type);
    c->id = entry.id;
    // Id 1 is the custom control, so it is in the table without counting as built-in.
    c->builtIn = entry.id != 1;
    // Entry 3 gives "&Save"; entry 5 has no caption and gives "Command 5".
    c->caption = entry.caption ? QString::fromUtf8(entry.caption) : QStringLiteral("Command %1").arg(entry.id);
    // Only a built-in button starts with its own face. Save (id 3) gets the flag and face 3, id 1
    // gets face 1 without the flag, and the File menu (type 10) gets face 0 without it.
    c->builtInFace = c->builtIn && entry.type == 1;
    c->faceId = entry.type == 1 ? entry.id : 0;
    if (c->subBar) c->subBar->name = c->caption;  // a built-in menu's bar bears the menu's name
    return c;
}

// Builds new nodes at each call, so that callers can change their bars without affecting one
// another.
std::vector<std::shared_ptr<BarNode>> builtInBars()
{
    struct BarSpec {
        const char* name;
        int type;
        int position;
        std::vector<int> ids;
    };
    const BarSpec specs[] = {
        {"Menu Bar", 1, 1, {30002, 30003, 30004, 30007, 30009, 30010}},
        {"Database", 0, 1, {18, 23, 3, 4, 109, 2, 21, 19, 22, 128}},
    };
    // Ids here and in specs must exist in kCatalogue, because the loop below dereferences the
    // entry without a test for null.
    const std::vector<int> fileMenu = {18, 23, 106, 3, 109, 4};
    const std::vector<int> editMenu = {128, 129, 21, 19, 22};
    std::vector<std::shared_ptr<BarNode>> bars;
    for (const BarSpec& s : specs) {
        auto bar = std::make_shared<BarNode>();
        bar->name = QString::fromUtf8(s.name);
        bar->type = s.type;
        bar->position = s.position;
        bar->builtIn = true;
        bar->visible = true;
        for (int id : s.ids) {
            auto c = builtInControl(bar, *catalogueEntry(id));
            // Only File (30002) and Edit (30003) are filled here; the other four menus get no
            // controls in this loop. Both are of type 10, whose node has a sub-bar, and their
            // controls take that sub-bar as parent, not the menu bar.
            if (id == 30002 || id == 30003)
                for (int sub : id == 30002 ? fileMenu : editMenu)
                    c->subBar->controls.push_back(builtInControl(c->subBar, *catalogueEntry(sub)));
            bar->controls.push_back(c);
        }
        bars.push_back(bar);
    }
    return bars;
}

}  // namespace mso
