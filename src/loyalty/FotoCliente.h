#pragma once
// A customer's photo taken with the capture program named in the customer
// database's Configuracion: the program is started, the folder "Fotos Nuevas"
// is polled for the picture it saves, and the picture is moved into "Fotos"
// under the next photo number, which is then recorded.
//
// The program is started only when its path is an existing executable file,
// with no shell and no arguments; only the program this run started is ever
// closed. Both folders are the station's own (made owner-only; a link, a file
// or a folder others may write in is refused and told), and nothing is
// deleted or moved through a link: a run clears only the pictures of the
// capture program's names from "Fotos Nuevas" (a link there goes as a link,
// its target untouched), takes over only a plain file, and moves it into
// "Fotos" in one step, in place of a picture of the same name. A failing
// file step is told and ends the run.

#include <QString>

#include "core/BaseDatos.h"

class CapturaFoto {
public:
    ~CapturaFoto();

    // Ticks a run waits for the picture before it closes the program.
    static constexpr int kTicksMaximos = 60;

    // Starts a capture run; false (told) when nothing was started.
    bool Iniciar(Conexion& cnn);

    enum class Resultado { Esperando, Tomada, TomadaSinRegistrar, Vencida, Fallo };
    // One tick of the timer while the run waits; every answer but Esperando
    // ends the run.
    //   Esperando: no picture yet, keep ticking.
    //   Tomada: the picture was moved, its number recorded, program closed.
    //   TomadaSinRegistrar: moved, but the number could not be recorded
    //     (told); the program stays open.
    //   Vencida: the run timed out and the program was closed.
    //   Fallo: a file step failed (told); the run is over and the program
    //     closed.
    Resultado Paso(Conexion& cnn);

    // Closes the capture program when this object started it.
    void Cerrar();

    bool EnCurso() const { return m_enCurso; }
    // Full path of the last picture moved into "Fotos"; empty until one is.
    QString sRutaFoto;
    // Name of the stored picture file.
    QString NombreFoto() const;

    // State of the current run (tests read it).
    QString sTitulo, sPrefijo, sExtension, sNumero;
    int nTicks = 0;

private:
    // Ends the run after a failed file step.
    Resultado Falla();
    bool m_iniciada = false;  // a program was started by this object
    bool m_enCurso = false;
};

// The folders of the photos, directly under the station folder.
QString CarpetaFotosNuevas();
QString CarpetaFotos();
