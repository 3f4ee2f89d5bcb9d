#pragma once
// frmProblemAlert: the modal "Problem Alert" window the problem log shows
// for a problem: its description on "&Problem", its solutions in a Catalog
// on "&Solutions", and OK, Retry (enabled when the caller can retry) and
// Abort (diagnostic mode only). Installed as the log's alert when the
// library loads. Problem texts and solution names are plain text.
// Error contexts and program-context lines name the class "frmProblem".
// UI thread only.

#include <Kxlib.h>
#include <errors/ProblemAlert.h>

#include <QDialog>

class QPlainTextEdit;
class QTabWidget;

namespace kxlib {

class Catalog;
class CommandButton;
class Frame;
class StatusBar;
struct _CatalogItem;

class KXLIB_API frmProblemAlert : public QDialog, public ProblemAlert {
    Q_OBJECT
public:
    frmProblemAlert();
    ~frmProblemAlert() override;

    void Interact(IProblem* problem, bool canRetry, bool& abort, bool& retry) override;

    // The parts, for tests.
    QTabWidget* tabs() const { return m_tabs; }
    QPlainTextEdit* problemText() const { return m_text; }
    Catalog* solutions() const { return m_catalog; }
    CommandButton* button(const QString& name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void handle(QStringView name, const std::function<void()>& body);
    void catSolutions_ItemSelected(_CatalogItem* item);

    Frame* m_frame;
    QTabWidget* m_tabs;
    QPlainTextEdit* m_text;
    Catalog* m_catalog;
    StatusBar* m_bar;
    CommandButton* m_help;
    CommandButton* m_abortButton;
    CommandButton* m_retryButton;
    CommandButton* m_ok;
    com::ComPtr<IProblem> m_problem;
    bool m_canRetry = false;
    bool m_abort = false;
    bool m_retry = false;
};

}  // namespace kxlib
