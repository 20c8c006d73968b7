/**
 * @fileoverview Names the page (web/index.html) and the game's own JavaScript
 * (EM_JS) share. Closure Compiler renames every property it is not told of;
 * these keep their names.
 * @externs
 */

/** @const */
var hhShared = {};
/* Module properties the page sets and the game reads, or the other way round. */
hhShared.hhStatus;
hhShared.hhAudioUnlock;
hhShared.hhMorePending;
hhShared.hhFilesChanged;
/* What the page calls on Module.FS to write the files it fetched. */
hhShared.mkdirTree;
hhShared.writeFile;
hhShared.hhLeft;
hhShared.hhKeepAwake;
hhShared.hhVoices;
