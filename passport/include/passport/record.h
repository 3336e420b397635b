// The passport record: one value for every entry control of the passport form.
#pragma once

#include <string>

namespace passport {

// Text fields hold Windows-1251 bytes exactly as the control held them: nothing is trimmed, and a
// field is empty only when its length is 0. Memo fields join their lines with CR LF.
// Each member bears the name of the control it comes from; passport/entries.h lists them all.
struct TPassport {
    std::string ID;
    std::string Title;
    bool rsub1 = false;
    bool rsub2 = false;
    bool rsub3 = false;
    bool rsub4 = false;
    bool rsub5 = false;
    bool rsub6 = false;
    bool rsub7 = false;
    bool addsub = false;
    std::string descr1;
    std::string descr2;
    std::string techno;
    std::string pubaddress;
    std::string pubemail;
    std::string pubphone;
    bool rind = false;
    bool rcol = false;
    std::string indf;
    std::string indi;
    std::string indc;
    std::string colname;
    std::string coldescr;
    std::string c1f;
    std::string c1i;
    std::string c1c;
    std::string c2f;
    std::string c2i;
    std::string c2c;
    std::string c3f;
    std::string c3i;
    std::string c3c;
    std::string c4f;
    std::string c4i;
    std::string c4c;
    std::string c5f;
    std::string c5i;
    std::string c5c;
    std::string c6f;
    std::string c6i;
    std::string c6c;
    std::string tchf;
    std::string tchi;
    std::string tcho;
    std::string tchjob;
    std::string tchindex;
    std::string tchaddress;
    std::string tchphone;
    std::string tchemail;
    std::string schname;
    std::string schdir;
    std::string schindex;
    std::string schaddress;
    std::string schphone;
    std::string schemail;

    friend bool operator==(const TPassport&, const TPassport&) = default;
};

} // namespace passport
