#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "community/uTextBoxMod.h"
#include "controls/uLabel.h"
#include "controls/uListView.h"
#include "controls/uMenuBar.h"
#include "core/cErrors.h"
#include "platform/ui/Form.h"
#include "session/CommunitySide.h"

namespace orv {

class cFinestra;
class cParser;
class frmNota;

// One line of the server's notes list, cut into its parts.
struct NoteHeader {
    std::string Sender;
    std::string Subject;
    bool IsNew = false;
    bool IsPrivate = false;
};
// "[flags] sender: subject": "N" in the flags marks a new note, "P" a private one
// (capitals only). A line without ":" after its "]" has no sender: all of it is the subject.
NoteHeader SplitNoteHeader(const std::string& Line);
// The key under which a note's body is cached: "sender: subject" with its blanks as
// "+". An "=" is written "%3D", since the store splits its lines at the first "=", and
// CR and LF as "%0D" and "%0A", since it ends a line at either.
std::string NoteBodyKey(const std::string& SenderAndSubject);
// A text as the cache stores it in config.ini, and back. The store ends a line at any
// CR or LF and trims the blanks around a value. A text it would keep whole is written
// as earlier versions wrote it: a body (`Body`) with each CR LF as "§", a header cell
// as it is. Any other text is marked "{enc}" and written with CR LF as "§" and "%XX"
// for a lone CR or LF, "%", "§" and the blanks at either end.
std::string CacheValue(const std::string& Text, bool Body);
std::string CachedText(const std::string& Value, bool Body);
// The collection's texts joined by CR LF.
std::string JoinLines(const std::vector<std::string>& Lines);
// The first line of a body after its first "]", trimmed: "sender: subject".
std::string NoteHeaderOf(const std::string& Body);

// The notes manager: the cached list of note headers, its filters, the download of a
// fresh list and of note bodies through the parser, a read-only viewer, and the
// composers, whose commands it relays to the server. The list and every body read are
// kept in config.ini.
class frmNote : public Form, public NotesManager {
public:
    frmNote();
    ~frmNote() override;

    // Hands a composer's text unchanged to the parser.
    void Send(const std::string& Messaggio);
    // Takes the parser and the socket's state, then shows the window (loading it the first time).
    void Init(cParser* Parser, int16_t State = 0) override;
    // Unloads the window when it is loaded.
    void Close() override;
    // Whether Send reaches a parser (not once the window was closed).
    bool HoldsParser() const { return mParser != nullptr; }
    // The session its parser serves has ended (the next one may be connecting): a text
    // sent now would reach nobody.
    bool SessionEnded() const;
    // A handler of the window or of one of its composers is on the stack (a download
    // waiting for the server, a box open): the window must not be destroyed before it
    // returns.
    bool Busy() const override;

    uMenuBar mnbDown;
    uLabel uLabel1;
    uMenuBar mnbVisual;
    uListView lvwElenco;
    uTextBoxMod txtNota;

    // What the tests look at.
    cFinestra* Frame() const { return mFine.get(); }
    const std::vector<std::unique_ptr<frmNota>>& Composers() const { return mComposers; }

private:
    void Form_Load();
    void Form_QueryUnload();
    void lvwElenco_DblClick(int16_t Index);
    void mFine_SkinDrawn();
    void mnbDown_Click(const std::string& Name);
    void mnbVisual_BeforeChange();
    void mnbVisual_ChangeSel();
    void txtNota_DrawBack();
    void DownloadHeaders();
    // A download that failed because its session ended (the socket is not connected,
    // or another session began since `sessionEnds` was read).
    bool SessionCut(uint64_t sessionEnds) const;
    void OpenComposer();
    void SelectAllQuietly();

    // The cache in config.ini.
    void SaveHeaders();
    void LoadHeaders(bool OnlyPrivate, bool OnlyNew, bool BySender);
    void AddHeaderRow(int16_t Number, const std::string& Sender, const std::string& Subject, bool IsNew,
                      bool IsPrivate);
    std::string GetNoteText(int16_t Row);

    template <class Body>
    void Guarded(Body&& body) {
        ++mDepth;
        Guard(errObj_, Source(), std::forward<Body>(body));
        --mDepth;
    }
    static const char* Source() { return "frmNote"; }

    cParser* mParser = nullptr;
    int16_t mConnState = 0;
    int16_t mPrevFilter = 1;
    bool mNoFilter = false;
    bool mReading = false;
    bool mDownloading = false;
    // Counts the closings, so that a download can tell that the window closed while
    // it waited (and must then show and store nothing).
    int mUnloads = 0;
    int mDepth = 0;
    bool mBuilt = false;
    std::unique_ptr<cFinestra> mFine;
    std::vector<std::unique_ptr<frmNota>> mComposers;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
