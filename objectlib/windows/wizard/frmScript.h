#pragma once
// frmScript: the modal editor of one of the three scripts of an interface
// property definition (read, write, count). It shows the body between the
// procedure header and footer that name what the body works with when the
// search engine runs it (the object, named after the class; the element's
// index for the array kinds; the new value, named after the property).
//
// Every attempt to close (OK, Cancel, Escape, the close box) first compiles
// the body in the frame of its kind (only compiled, never run). A body that
// does not compile keeps the window open with the offending text selected
// and the engine's message shown, titled "VBScript <version> Compilation
// Error"; when the check itself fails, the problem is logged and the close
// goes through. A read-only editor closes unchecked and returns False.
// The placement lives under "Script Editor" (first size 300 x 500 pixels)
// and is saved at every close; the frame cannot be dragged smaller than
// 400 x 200 pixels.
//
// Failure: Interact promotes its errors with the context frmScript.Interact;
// handler errors are logged and leave the window open.
// Concurrency: user-interface thread only. One window per call.

#include <controls/WorkspaceDialog.h>
#include <interfaces/SchemaInterfaces.h>

class QLabel;
class QPlainTextEdit;

namespace kxlib {

class KXLIB_API frmScript : public WorkspaceDialog {
    Q_OBJECT
public:
    frmScript();
    ~frmScript() override;

    // Shows the editor for the script of the given type (ScriptTypeConstants)
    // of Property. True when the user closed it with OK and the body passed
    // the check: Script then holds the body. False otherwise, Script
    // unchanged.
    bool Interact(_PropertyDefinition* Property, int32_t ScriptType, bool ReadOnly, QString& Script);

    // The caption, header and footer of a script type for a property.
    struct Texts {
        QString caption, header, footer;
    };
    static Texts TextsFor(int32_t scriptType, const QString& interfaceName, const QString& className,
                          const QString& propertyName, bool arrayKind);
    // Where the error's source text starts in the body: searched from the
    // start of the error's line (the whole text when the line is not
    // found), ignoring case; 0 when it is not found.
    static int ErrorStart(const QString& body, int32_t line, const QString& sourceText);

    QLabel* header() const { return m_header; }
    QLabel* footer() const { return m_footer; }
    QPlainTextEdit* textBox() const { return m_text; }
    CommandButton* okButton() const { return m_ok; }
    CommandButton* cancelButton() const { return m_cancel; }

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool ClosingCheckRefuses();
    void layOutControls();

    QLabel* m_header;
    QPlainTextEdit* m_text;
    QLabel* m_footer;
    CommandButton* m_ok;
    CommandButton* m_cancel;
    int32_t m_scriptType = 0;
    bool m_readOnly = false;
    QString m_script;
    bool m_result = false;
    bool m_okPressed = false;
    bool m_saved = false;
};

}  // namespace kxlib
