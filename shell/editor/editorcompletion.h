#pragma once

#include "comforts/completion.h"

#include <QObject>
#include <QStringList>

class SourceEditor;

// Tag and attribute completion in the source editor: after each typed
// character it asks Completion what may be offered at the caret and shows
// that in the editor's list. Tab or a double-click on an item accepts it: the
// rest of the item goes in after what was typed, as one change of the text
// (one undo step, one preview copy). Escape closes the list; typing on
// refines or closes it; Enter closes it and is a new line as ever. Nothing
// goes in that the user did not choose.
class EditorCompletion : public QObject
{
    Q_OBJECT
public:
    explicit EditorCompletion(SourceEditor *editor);

    // The editor's list id for completion's lists; other lists of the editor
    // use other ids.
    static constexpr int kListId = 22;

    bool isListShown() const;
    // The items of the list shown, in order; empty when none is shown.
    QStringList shownItems() const { return isListShown() ? m_offer.items : QStringList(); }
    Completion::Kind shownKind() const { return isListShown() ? m_offer.kind : Completion::Kind::None; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void characterAdded(int character);
    void accept(const QString &item);
    void closeList();

    SourceEditor *m_editor;
    Completion::Offer m_offer;
    // Where nothing was offered last: the caret then, and the text's size.
    qsizetype m_quietCaret = -1;
    qsizetype m_quietSize = 0;
};
