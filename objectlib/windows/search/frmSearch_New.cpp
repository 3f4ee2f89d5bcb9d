/*
 * Asks the user to pick one of two ways to create a new search, and registers that question with
 * the workspace services during static initialisation. Interact fills the list, and a change of
 * row runs lstOptions_Click, which shows the matching picture and caption beside it. The OK button
 * and a double click both end in confirm, which records the row in m_choice and sets m_confirmed;
 * Interact reads the two once the modal loop has ended. One number serves as list row, index into
 * kEntries and Method value.
 */
#include "frmSearch_New.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/WizardGraphic.h"
#include "../../resources/LibraryPicture.h"
#include "../../TypeLibrary.h"
#include "../../basics/WorkspaceServices.h"
#include "../main/frmWorkspace.h"

#include <zkhandler.h>

#include <QListWidget>

namespace kxlib {

namespace {

constexpr int32_t kTopicPerformingSearches = 14;
constexpr int32_t kMagenta = 0xFF00FF;

struct Entry {
    const char16_t* name;
    int picture;
    const char16_t* caption;
};
// The order is binding: row 0 is returned as kxNewSearchDesignView and row 1 as
// kxNewSearchSelectiveSearchWizard, so a new entry needs its constant at the same index and a
// raised kxNewSearch_Max.
constexpr Entry kEntries[] = {
    {u"Design View", kBitmapNewSearchDesignView, u"Create a new search without using a wizard."},
    {u"Ziridudur Edorad Evuzod", kBitmapNewSearchWizard, u"Create a new search by selecting projects and object types."},
};

void addNewSearchConstants(com::TypeLibBuilder& builder)
{
    addConstants(builder, automationTypeName(NewSearchConstants{}), nullptr,
                 {{"kxNewSearch_Min", kxNewSearch_Min},
                  {"kxNewSearchDesignView", kxNewSearchDesignView},
                  {"kxNewSearchSelectiveSearchWizard", kxNewSearchSelectiveSearchWizard},
                  {"kxNewSearch_Max", kxNewSearch_Max}});
}

// The workspace window asks this dialog how a new search is made.
[[maybe_unused]] const bool kInstalled = (WorkspaceServices::StateProduct<NewSearchDialogSlot>([](int32_t& method) {
                                              frmSearch_New dialog;
                                              return dialog.Interact(method);
                                          }),
                                          true);

}  // namespace

frmSearch_New::frmSearch_New()
    : WorkspaceDialog(QStringLiteral("frmSearch_New"), QStringLiteral("New Search"), kTopicPerformingSearches)
{
    Frame* frame = mainFrame();
    frame->resize(400, 216);
    m_graphic = new WizardGraphic(frame);
    m_graphic->setObjectName(QStringLiteral("WizardGraphic1"));
    m_graphic->setGeometry(8, 8, 150, 200);
    m_options = new QListWidget(frame);
    m_options->setObjectName(QStringLiteral("lstOptions"));
    m_options->setGeometry(166, 8, 226, 200);
    connect(m_options, &QListWidget::currentRowChanged, this,
            [this] { handle(QStringLiteral("lstOptions_Click"), [this] { lstOptions_Click(); }); });
    connect(m_options, &QListWidget::itemDoubleClicked, this,
            [this] { handle(QStringLiteral("lstOptions_DblClick"), [this] { confirm(); }); });
    setDefaultButton(
        addButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), QStringLiteral("Continue"), [this] { confirm(); }));
    setCancelButton(
        addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"), [this] { reject(); }));
}

frmSearch_New::~frmSearch_New() = default;

bool frmSearch_New::Interact(int32_t& Method)
{
    return zkhandler::guard(u"frmSearch_New", u"Interact", [&] {
        if (Method < kxNewSearch_Min || Method > kxNewSearch_Max)
            zkhandler::RaiseInvalidArgument(QStringLiteral("Method"), com::Variant::i4(Method));
        m_graphic->setMaskColor(kMagenta);
        m_graphic->setUseMaskColor(true);
        m_options->clear();
        for (const Entry& e : kEntries) m_options->addItem(QString::fromUtf16(e.name));
        // Setting the row, once the items exist, emits currentRowChanged and so loads the first
        // picture and caption; the mask colour is already in place by then.
        m_options->setCurrentRow(Method);
        m_confirmed = false;
        m_options->setFocus();
        showModally();
        // Cancel leaves m_confirmed false, so the caller's Method keeps the value it came with.
        if (m_confirmed) Method = m_choice;
        return m_confirmed;
    });
}

void frmSearch_New::lstOptions_Click()
{
    const int index = m_options->currentRow();
    // The row is -1 when nothing is current, for example after the list has been cleared, and
    // would index outside kEntries.
    if (index < 0 || index >= int(std::size(kEntries))) return;
    try {
        m_graphic->setPicture(LoadLibraryPicture(kEntries[index].picture));
    } catch (const com::Error&) {
        // A picture that cannot be loaded leaves the graphic empty but still lets the caption be
        // set, so the choice stays usable.
        m_graphic->setPicture(QImage());
    }
    m_graphic->setCaption(QString::fromUtf16(kEntries[index].caption));
}

void frmSearch_New::confirm()
{
    m_choice = m_options->currentRow();
    m_confirmed = true;
    accept();
}

KXLIB_CONSTANTS(NewSearch, addNewSearchConstants)

}  // namespace kxlib
