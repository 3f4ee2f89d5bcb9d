#pragma once
// CommandBarControls and CommandBarControl: the controls of one Office
// command bar (CommandBar.Controls), each wrapped with the 29 properties
// the search reads and writes (captions, tips, actions, help, tags, the
// list of a combo box...). A pop-up control leads through its CommandBar
// to a further CommandBar wrapper of the bar it opens, so that a whole
// menu tree can be walked.
//
// CommandBarControls keeps one CommandBarControl per control, made at
// once by Initialize from the Office controls 1 to Count, keyed by the
// control's 1-based position as text; Item takes a text as a key and any
// other value as a position from 0 in ascending key order ("1", "10",
// "11", "2", ...) and answers no object for none; NewEnum answers no
// object. TearDown tears every member down and drops the list (a second
// TearDown does nothing); Count and Item then raise 91.
//
// CommandBarControl passes each value through to the Office control
// (late-bound: members a control's kind lacks fail with the host's 438).
// A get that does not apply raises -32749 "Undefined property.":
// BeginGroup, Enabled and Visible of a pop-up; DropDownLines,
// DropDownWidth, ListHeaderCount and List unless the control is a combo
// box (its Type read at each call); OLEMenuGroup and OLEUsage unless a
// pop-up on a menu bar. The lets of OLEMenuGroup and OLEUsage go through
// the pop-up interface: on another control they raise 13. List reads the
// items joined by CR LF; writing it clears the list and adds each piece,
// and a failure puts the items read before back, then raises.
//
// Failures: the collection's members, the control's Initialize, TearDown
// and both List accessors promote with their context line; CommandBar
// raises a failure to make the sub-bar's wrapper unchanged; the other
// accessors pass the host's errors on as they come. Lifetime: members
// hold their collection until TearDown breaks the cycle. Every member runs
// in its Access instance (462 after its end).

#include "CommandBar.h"

#include <support/Collection.h>

namespace kxac90 {

struct _CommandBarControl;

struct _CommandBarControls : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* MsoCommandBarControls) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IDispatch> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IDispatch> NewEnum() = 0;
};

struct _CommandBarControl : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(_CommandBarControls* ParentCollection, com::IDispatch* MsoCommandBarControl) = 0;
    virtual void TearDown() = 0;
    virtual bool BeginGroup() = 0;
    virtual void putBeginGroup(bool value) = 0;
    virtual bool BuiltIn() = 0;
    virtual bool BuiltInFace() = 0;
    virtual QString Caption() = 0;
    virtual void putCaption(const QString& value) = 0;
    virtual com::ComPtr<_CommandBar> CommandBar() = 0;
    virtual QString DescriptionText() = 0;
    virtual void putDescriptionText(const QString& value) = 0;
    virtual int32_t DropDownLines() = 0;
    virtual void putDropDownLines(int32_t value) = 0;
    virtual int32_t DropDownWidth() = 0;
    virtual void putDropDownWidth(int32_t value) = 0;
    virtual bool Enabled() = 0;
    virtual void putEnabled(bool value) = 0;
    virtual int32_t FaceId() = 0;
    virtual void putFaceId(int32_t value) = 0;
    virtual int32_t Height() = 0;
    virtual void putHeight(int32_t value) = 0;
    virtual int32_t HelpContextID() = 0;
    virtual void putHelpContextID(int32_t value) = 0;
    virtual QString HelpFile() = 0;
    virtual void putHelpFile(const QString& value) = 0;
    virtual int32_t Id() = 0;
    virtual QString List() = 0;
    virtual void putList(const QString& value) = 0;
    virtual int32_t ListHeaderCount() = 0;
    virtual void putListHeaderCount(int32_t value) = 0;
    virtual mso::MsoOLEMenuGroup OLEMenuGroup() = 0;
    virtual void putOLEMenuGroup(mso::MsoOLEMenuGroup value) = 0;
    virtual mso::MsoControlOLEUsage OLEUsage() = 0;
    virtual void putOLEUsage(mso::MsoControlOLEUsage value) = 0;
    virtual QString OnAction() = 0;
    virtual void putOnAction(const QString& value) = 0;
    virtual QString Parameter() = 0;
    virtual void putParameter(const QString& value) = 0;
    virtual int32_t Priority() = 0;
    virtual void putPriority(int32_t value) = 0;
    virtual QString ShortcutText() = 0;
    virtual void putShortcutText(const QString& value) = 0;
    virtual mso::MsoButtonState State() = 0;
    virtual void putState(mso::MsoButtonState value) = 0;
    virtual mso::MsoButtonStyle Style() = 0;
    virtual void putStyle(mso::MsoButtonStyle value) = 0;
    virtual QString Tag() = 0;
    virtual void putTag(const QString& value) = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& value) = 0;
    virtual QString TooltipText() = 0;
    virtual void putTooltipText(const QString& value) = 0;
    virtual bool Visible() = 0;
    virtual void putVisible(bool value) = 0;
    virtual int32_t Width() = 0;
    virtual void putWidth(int32_t value) = 0;
};

class CommandBarControls : public com::DispatchObject<CommandBarControls, _CommandBarControls> {
public:
    CommandBarControls();
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* MsoCommandBarControls) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<com::IDispatch> Item(const com::Variant& Index) override;
    com::ComPtr<com::IDispatch> NewEnum() override;

private:
    zkcom::IKXCollection& items();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<zkcom::IKXCollection> m_items;
};

class CommandBarControl : public com::DispatchObject<CommandBarControl, _CommandBarControl> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(_CommandBarControls* ParentCollection, com::IDispatch* MsoCommandBarControl) override;
    void TearDown() override;
    bool BeginGroup() override;
    void putBeginGroup(bool value) override;
    bool BuiltIn() override;
    bool BuiltInFace() override;
    QString Caption() override;
    void putCaption(const QString& value) override;
    com::ComPtr<_CommandBar> CommandBar() override;
    QString DescriptionText() override;
    void putDescriptionText(const QString& value) override;
    int32_t DropDownLines() override;
    void putDropDownLines(int32_t value) override;
    int32_t DropDownWidth() override;
    void putDropDownWidth(int32_t value) override;
    bool Enabled() override;
    void putEnabled(bool value) override;
    int32_t FaceId() override;
    void putFaceId(int32_t value) override;
    int32_t Height() override;
    void putHeight(int32_t value) override;
    int32_t HelpContextID() override;
    void putHelpContextID(int32_t value) override;
    QString HelpFile() override;
    void putHelpFile(const QString& value) override;
    int32_t Id() override;
    QString List() override;
    void putList(const QString& value) override;
    int32_t ListHeaderCount() override;
    void putListHeaderCount(int32_t value) override;
    mso::MsoOLEMenuGroup OLEMenuGroup() override;
    void putOLEMenuGroup(mso::MsoOLEMenuGroup value) override;
    mso::MsoControlOLEUsage OLEUsage() override;
    void putOLEUsage(mso::MsoControlOLEUsage value) override;
    QString OnAction() override;
    void putOnAction(const QString& value) override;
    QString Parameter() override;
    void putParameter(const QString& value) override;
    int32_t Priority() override;
    void putPriority(int32_t value) override;
    QString ShortcutText() override;
    void putShortcutText(const QString& value) override;
    mso::MsoButtonState State() override;
    void putState(mso::MsoButtonState value) override;
    mso::MsoButtonStyle Style() override;
    void putStyle(mso::MsoButtonStyle value) override;
    QString Tag() override;
    void putTag(const QString& value) override;
    QString Text() override;
    void putText(const QString& value) override;
    QString TooltipText() override;
    void putTooltipText(const QString& value) override;
    bool Visible() override;
    void putVisible(bool value) override;
    int32_t Width() override;
    void putWidth(int32_t value) override;

private:
    com::IDispatch* control() const;
    com::Variant get(const QString& member);
    void put(const QString& member, const com::Variant& value);
    bool isComboBox();
    void requireComboBox();
    void requireOleMenu();
    void requirePopup() const;
    QStringList items();
    void fill(const QStringList& items);

    driverkit::InstanceGuard m_guard;
    com::ComPtr<_CommandBarControls> m_parent;
    com::ComPtr<com::IDispatch> m_control;
    bool m_isPopup = false;
    com::ComPtr<_CommandBar> m_subBar;
};

}  // namespace kxac90
