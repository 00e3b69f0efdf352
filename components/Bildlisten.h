#pragma once

// The pictures of the main window's two image lists, which the grids, menus
// and buttons of the windows name by number: ImageList1 (the main list) and
// ImageListAufgaben (the task windows). They are drawn here as small clear
// symbols, each at 16 and 32 pixels; a number without a picture gives an
// empty icon. Every window takes its pictures from here.

#include <QIcon>

namespace zv::Bilder {

// Numbers of the main list that windows use.
enum ImageList1Nr : int {
    Reaktion = 2,     // incoming: a green arrow to the left
    Aktion = 7,       // outgoing: a dark red arrow to the right
    Telefon = 17,     // a handset
    Vorgaenge = 21,   // both arrows: the title of an activities column
    EMail = 22,       // an envelope
    Gemerkt = 24,     // a yellow star: a remembered activity
};

// Numbers of the task list.
enum ImageListAufgabenNr : int {
    Erinnern = 1,      // a bell
    Gesehen = 2,       // an eye
    Erledigt = 3,      // a green tick
    AufgabeTelefon = 4,
    AufgabeBesuch = 5, // a house
    Aufgabe = 6,       // a note with lines
    Wiedervorlage = 7, // a calendar sheet with a turning arrow
};

QIcon ImageList1(int index);
QIcon ImageListAufgaben(int index);

} // namespace zv::Bilder
