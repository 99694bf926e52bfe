#pragma once

#include <QUrl>
#include <QWebEngineView>

// The preview browser `Pageview`. It never reads the editor: it shows the
// preview copy on disk when asked to, or whatever page it was sent to.
class Preview : public QWebEngineView
{
    Q_OBJECT
public:
    explicit Preview(QWidget *parent = nullptr);

    // Navigates to the preview copy in the program folder.
    void RefreshPreview();
    // Reloads the page shown at this moment (the preview copy, a page the
    // user followed a link to, or a fetched web page).
    void ReloadShownPage();

    static QUrl previewCopyUrl();

    // Starts the browser engine, if it is not running yet, with the settings
    // every browser of the program shares. The first call takes a good part
    // of a second.
    static void startEngine();

protected:
    // The browser engine starts with the first page the preview is sent to,
    // not when the preview first shows: the main window need not wait for it.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool hasPage() const;
};
