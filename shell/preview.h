#pragma once

#include <QUrl>
#include <QWebEngineView>

class PreviewPlace;

// A browser that starts the engine with the first page it is sent to, not
// when it first shows: a window that holds one need not wait for the engine.
class LazyBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    using QWebEngineView::QWebEngineView;

    // Whether the engine has made a page for the browser yet.
    bool hasPage() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

// The preview browser `Pageview`. It never reads the editor: it shows the
// preview copy on disk when asked to, or whatever page it was sent to.
class Preview : public LazyBrowser
{
    Q_OBJECT
public:
    explicit Preview(QWidget *parent = nullptr);

    // Navigates to the preview copy in the program folder.
    void RefreshPreview();
    // Reloads the page shown at this moment (the preview copy, a page the
    // user followed a link to, or a fetched web page).
    // Both keep the place of a page shown anew; another page starts at its top.
    void ReloadShownPage();

    // Whether the browser shows the preview copy (and not a page the user
    // went to from there, or a fetched web page).
    bool showsPreviewCopy() const;
    PreviewPlace *place() const { return m_place; }

    static QUrl previewCopyUrl();

    // Starts the browser engine, if it is not running yet, with the settings
    // every browser of the program shares. The first call takes a good part
    // of a second.
    static void startEngine();

private:
    PreviewPlace *m_place;
};
