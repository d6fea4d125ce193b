#pragma once

#include <string>
#include <vector>

// Host names of one directory against the name the DOS view shows for
// each: a long name whole in capitals where a long-name path can carry
// it, else an 8.3 name. Shared by the Linux and the Windows tests, so
// both hosts are held to the same names.
struct LongNameCase {
  std::string host;
  std::string shown;    // "" where the name gets an alias of the 8.3 rule
  bool windows = true;  // a name Windows can hold (and hold beside the others)
};

inline std::vector<LongNameCase> LongNameTable() {
  std::string longest(252, 'n');  // 255 bytes with ".qc"
  std::string upperLongest(252, 'N');
  return {
      {"defs.qc", "DEFS.QC"},
      {"README", "README"},
      {"ABCDEF~2.QC", "ABCDEF~2.QC"},
      {"monster_baboon.qc", "MONSTER_BABOON.QC"},
      // A dozen of a family that share their first six letters.
      {"monster_dog.qc", "MONSTER_DOG.QC"},
      {"monster_dog_rottweiler.qc", "MONSTER_DOG_ROTTWEILER.QC"},
      {"Monster_Fiend.QC", "MONSTER_FIEND.QC"},
      {"a.b.qc", "A.B.QC"},
      {"x.tar.gz", "X.TAR.GZ"},
      {".hidden", ".HIDDEN"},
      {"plus+sign;semi=eq,comma.qc", "PLUS+SIGN;SEMI=EQ,COMMA.QC"},
      {"brackets[1].qc", "BRACKETS[1].QC"},
      {"caf\xc3\xa9_cr\xc3\xa8me.qc", "CAF\x82_CR\x8A" "ME.QC"},  // code page 437
      {longest + ".qc", upperLongest + ".QC", false},             // Windows paths stop at 260
      {"my file.qc", ""},
      {"snow\xe2\x98\x83.qc", ""},  // no such character in code page 437
      // Code page 437 pictures the control characters and 0x7F: no name holds those.
      {"smile\xe2\x98\xba.qc", ""},  // 0x01
      {"house\xe2\x8c\x82.qc", ""},  // 0x7F
      {"Twin_Name.qc", "", false},
      {"twin_name.qc", "", false},
      {"what?.qc", "", false},
      {"colon:name.qc", "", false},
      {"ends_with_dot.", "", false},
      {"tab\tname.qc", "", false},
  };
}
