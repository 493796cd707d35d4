// The page's side of src/app/web_platform.cpp: the functions the game calls when it runs in a
// browser. Linked into brakon.js with --js-library.

mergeInto(LibraryManager.library, {
  // State shared with the page's start and end (src/app/web_runtime.js).
  // emscripten_force_exit ends the process when main has returned, whatever still keeps the
  // page's runtime alive.
  $BrakonWeb__deps: ['emscripten_force_exit', '$SDL'],
  // Emscripten's SDL numbers file handles by their place in a list and drops free places from
  // its end, the never used first one included: after the first file the next handle would be 0,
  // which reads as NULL (and the screenshot would fail). The first place is kept taken.
  $BrakonWeb__postset: 'addOnPreRun(function() { SDL.rwops[0] = {}; });',
  $BrakonWeb: {
    // Resumes the sleeping game at once; null while the game runs.
    wake: null,
    // Set when the tab is being closed: from then on the game no longer sleeps.
    closing: false,
  },

  // The game's one way of giving control back to the page. ms 0 waits for the page's next
  // frame, so the game draws as often as the screen shows a picture.
  brakon_web_sleep__deps: ['$BrakonWeb'],
  brakon_web_sleep__sig: 'vi',
  brakon_web_sleep: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      if (BrakonWeb.closing) {
        wakeUp();
        return;
      }
      var woken = false;
      var resume = function() {
        if (woken) return;
        woken = true;
        BrakonWeb.wake = null;
        wakeUp();
      };
      BrakonWeb.wake = resume;
      if (ms > 0) {
        setTimeout(resume, ms);
      } else {
        requestAnimationFrame(resume);
      }
    });
  },

  brakon_web_page_closing__deps: ['$BrakonWeb'],
  brakon_web_page_closing__sig: 'i',
  brakon_web_page_closing: function() {
    return BrakonWeb.closing ? 1 : 0;
  },

  // The system pointer over the canvas; the game draws its own cursor while it is hidden.
  brakon_web_set_pointer_visible__sig: 'vi',
  brakon_web_set_pointer_visible: function(visible) {
    Module['canvas'].style.cursor = visible ? '' : 'none';
  },

  // Emscripten's SDL keeps a file's name behind the handle SDL_RWFromFile returns.
  brakon_web_file_name_of__deps: ['$SDL'],
  brakon_web_file_name_of__sig: 'viii',
  brakon_web_file_name_of: function(rwops, buffer, size) {
    var entry = SDL.rwops[rwops];
    stringToUTF8(entry && entry.filename ? entry.filename : '', buffer, size);
  },

  // The file, as it is now, handed to the browser as a download under its own name.
  brakon_web_offer_download__deps: ['$FS', '$PATH'],
  brakon_web_offer_download__sig: 'vii',
  brakon_web_offer_download: function(path, mimeType) {
    var name = UTF8ToString(path);
    var blob = new Blob([FS.readFile(name)], {type: UTF8ToString(mimeType)});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = PATH.basename(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  },
});
