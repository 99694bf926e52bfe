#pragma once

class QWebEngineProfile;

// What a page shown by the program may do: what a page a browser opens from
// disk may do, less reading the user's files. The pages are files the user
// was given or fetched as often as pages they wrote, and the preview copy of
// any of them runs from disk.
//
// A page shown from disk still shows the pictures, styles, scripts, sounds
// and frames it names, on disk or on the web, and its forms post where they
// say. What its script could read a file through is closed:
// - a fetch or XMLHttpRequest of a file is refused, and so is a file named
//   as a style sheet that is not one (a .css file);
// - every file the page names, but the page itself, comes through a scheme of
//   its own (kLocalScheme) whose documents each have an origin of their own,
//   so a frame of a file is a frame of another site to the page's script;
// - no canvas can be read back, so a picture drawn on one stays unread.
// Only pages shown from disk may name files through that scheme.
//
// Every browser of the program shares the engine's default profile, and so
// these rights.
class PageRights
{
public:
    static constexpr char kLocalScheme[] = "tagsmith-local";

    // Before the application object is made: what the engine takes only at
    // its start.
    static void prepare();

    // Gives the profile's pages these rights; once per profile.
    static void grant(QWebEngineProfile *profile);
};
