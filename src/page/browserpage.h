#pragma once

class QApplication;

// What the program needs where it runs in a web page (Qt for WebAssembly), and nowhere else.
//
// - The application's title is formed from the program's file, bottle.wasm.
// - Qt brings its own fonts to the browser, and its default one there has no Cyrillic letters:
//   the menus, the title bars and the message boxes take the font the windows are designed in,
//   at the size Qt's desktop platforms give them.
// - Qt 6.4's page platform makes a window the active one when it is clicked, even where a modal
//   window covers it (Qt then raises the modal window again, but leaves the keyboard with the
//   covered one, which takes no keys): the modal window takes the keyboard back at once. Nor does
//   it give the keyboard to a window shown a second time: a modal window takes it as it shows.
// - Qt 6.4's page platform draws the windows' frames itself, and acts on a press on a frame's
//   close or maximise box before Qt's modality sees it: a press on the frame of a window that a
//   modal window covers is held back from the page platform. It takes a frame's boxes and title
//   bar from a mouse only: a finger or a pen that goes down on a frame is passed on to it as the
//   mouse, so that a phone's user can close a window by its close box; the page holds still
//   under it.
// - Qt 6.4's page platform takes every wheel turn and touch on its canvas, and the page cannot be
//   scrolled where it is smaller than the windows (zoomed in far, a small browser window). The
//   wheel, of no use to the program, is left to the browser, and so is a finger elsewhere than on
//   a frame while it is down: lifted where the browser took it for no scroll or zoom, it is a tap,
//   passed on as the mouse, pressed where it went down and released where it came up.
// - The page is the program's screen. When it changes size (a resized browser window, a phone
//   turned), every shown window is kept inside it, as the windows are placed on a small screen.
//   When its pixel ratio changes (the page zoomed in or out), every window is drawn again: Qt's
//   page platform would draw anew only what changes, and leave the rest its old picture, scaled.
//   (The page tells Qt of no ratio below 1, where Qt cannot draw: index.html.)
// - The program is one place in the page's tab order: Qt's page platform takes every Tab that
//   reaches a control, and never lets the keyboard leave the canvas (nor keeps it there where
//   Tab reaches none). Tab goes through the program's controls, and from the last one (Shift+Tab
//   from the first) the browser's Tab takes it out of the page; where there is no control, Tab
//   does nothing, as on a desktop. Tab from elsewhere in the page into the program starts at its
//   first control, Shift+Tab at its last.
// - A screen reader finds nothing of the program in the canvas: a mirror of the shown windows in
//   HTML (PageMirror) is its way in.
// - A program in a page cannot end: Qt hands the event loop to the browser, and exec() never
//   returns. When the last window has closed, the program tells the page with a DOM event,
//   "bottleclosed" on the page's window, and the page shows in place of the program that the
//   test is closed.
namespace BrowserPage {
void adapt(QApplication &application);

// Where Tab (forward) or Shift+Tab takes the keyboard from the window that has it: to another of
// its controls; out of the program, from its last control forward or its first backward, to what
// comes after or before it in the page (or the browser's own controls); or nowhere, where the
// window has no control Tab stops at (its text alone: Escape closes it).
enum class TabStep { Inside, Out, Nowhere };
TabStep tabStep(bool forward);
} // namespace BrowserPage
