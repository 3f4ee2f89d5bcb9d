#pragma once
// ReplacementRun: saving a result list's replacements into the live objects,
// or undoing them. Repeated passes over the references taking part, each
// moving the cursor to a reference's component, reading the value there and
// writing the value wanted when the two differ, until a pass repeats the
// outcome pattern of an earlier one; then one pass that reads every value
// back and verifies it. A value is written only while the host still
// holds the value the search read (for an undo: the value the save wrote),
// or, in a later pass, a value that the property's rules count as the one
// this run wrote (any value when verification errors are ignored);
// otherwise the reference keeps its status with a text saying that another
// user changed it since it was read. The write itself is the driver's: it
// raises when the host's value changed between this read and the write,
// and the reference keeps its status with that error (the next pass then
// finds the other user's value). Afterwards the cursor is closed, the
// reconstitutable objects of the search's object filter are reconstituted
// and every project deactivated.
//
// The owning search first has its stored file agree with the list and keeps
// a replace journal beside it: each reference's outcome is recorded (flushed
// to the disk) before its host write, so that a run cut short by a kill
// loads with those references Completed and can be undone (ReplaceJournal.h).
//
// A rename carries the texts that name it: before anything is written, the
// values of the run that name a renamed object's present name (its
// dependants) are read again, and where one no longer holds what the search
// read, that rename and all of its dependants stay out of the run, each with
// a text saying why, so that no text is left naming a name that is gone. The
// check precedes the passes; a change made between it and a write is still
// caught by that write's own check, but no longer takes the rename back.
//
// Failure behaviour: a reference that fails never stops the run: its
// outcome becomes its error text. An error the run does not expect (a
// script that does not compile, a failing progress sink) ends it: the
// cursor is closed and the projects deactivated (their own failures
// ignored) before it is raised with the context line
// "References.ApplyChanges"; statuses and error texts changed so far stay.
// Concurrency and lifetime: the user-interface thread only; lives for one
// run over a list, cursor and References that outlive it.

#include "ResultList.h"

#include <vector>

namespace kxlib {

class References;
class ReplaceJournal;
class ResultCursor;
struct _IStatusIndicator;

class ReplacementRun {
public:
    ReplacementRun(References& references, ResultList& list, ResultCursor& cursor);

    // Saves (undo false: Pending to Completed) or undoes (Completed to
    // Pending) the references that are not excluded, only the selected ones
    // when asked.
    void Apply(bool undo, bool selectedOnly, bool ignoreVerificationErrors, _IStatusIndicator* statusIndicator);

private:
    void runPasses(bool undo, bool ignoreVerificationErrors, _IStatusIndicator* statusIndicator,
                   const std::vector<int32_t>& list, ReplaceJournal& journal);
    // Takes out of `list` the renames whose dependants another user changed,
    // and those dependants, giving each its error text.
    void holdBackBrokenRenames(bool undo, std::vector<int32_t>& list);
    // "Project.Collection(...).Property" of a record, as the run's texts name it.
    QString labelOf(int32_t record) const;
    // A record's value as the search read it, or as its replacement makes
    // it (`replaced`), a text without its mask.
    com::Variant valueOf(int32_t record, bool replaced) const;
    // Follows a change of the name of the component the cursor stands on.
    void trackName(int32_t record, const QString& oldName);
    void reconstitute(_IStatusIndicator* statusIndicator);

    References& m_references;
    ResultList& m_list;
    ResultCursor& m_cursor;
};

}  // namespace kxlib
