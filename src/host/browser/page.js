// The page's side of src/host/browser/page.cpp: the functions the game calls when it runs in a
// browser. Linked into brakon.js with --js-library.

mergeInto(LibraryManager.library, {
  // State shared with the page's start and end (src/host/browser/runtime.js).
  // emscripten_force_exit ends the process when main has returned, whatever still keeps the
  // page's runtime alive.
  $BrakonWeb__deps: ['emscripten_force_exit', '$SDL'],
  // Emscripten's SDL numbers file handles by their place in a list and drops free places from
  // its end, the never used first one included: after the first file the next handle would be 0,
  // which reads as NULL (and the screenshot would fail). The first place is kept taken.
  // The frames are opaque, and a canvas without alpha takes them a little faster; its drawing
  // context is made so before Emscripten's SDL asks for one, which then gets the same.
  $BrakonWeb__postset: 'addOnPreRun(function() {' +
                       '  SDL.rwops[0] = {};' +
                       '  BrakonWeb.frameContext = Module["canvas"].getContext("2d", {alpha: false});' +
                       '});',
  $BrakonWeb: {
    // Resumes the sleeping game at once; null while the game runs.
    wake: null,
    // Set when the tab is being closed: from then on the game no longer sleeps.
    closing: false,
    // The canvas's drawing context.
    frameContext: null,
    // Where pictures are read, once the first is loaded.
    readingContext: null,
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

  // The screen's pixels, drawn in memory (src/host/browser/drawing.cpp), shown on the canvas. The
  // memory can grow and move, so the view of it is taken anew each time.
  brakon_web_show_frame__deps: ['$BrakonWeb'],
  brakon_web_show_frame__sig: 'viii',
  brakon_web_show_frame: function(pixels, width, height) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    BrakonWeb.frameContext.putImageData(new ImageData(bytes, width, height), 0, 0);
  },

  // A picture decoded as it was packed into the page (--use-preload-plugins), by its path; its
  // pixels are read on a canvas of their own, made for reading.
  $brakonWebPicture__deps: ['$PATH_FS'],
  $brakonWebPicture: function(path) {
    return Module['preloadedImages'][PATH_FS.resolve(UTF8ToString(path))];
  },

  brakon_web_image_size__deps: ['$brakonWebPicture'],
  brakon_web_image_size__sig: 'iii',
  brakon_web_image_size: function(path, size) {
    var picture = brakonWebPicture(path);
    if (!picture) return 0;
    HEAP32[size >> 2] = picture.width;
    HEAP32[(size >> 2) + 1] = picture.height;
    return 1;
  },

  brakon_web_image_pixels__deps: ['$BrakonWeb', '$brakonWebPicture'],
  brakon_web_image_pixels__sig: 'vii',
  brakon_web_image_pixels: function(path, pixels) {
    var picture = brakonWebPicture(path);
    if (!BrakonWeb.readingContext) {
      BrakonWeb.readingContext =
          document.createElement('canvas').getContext('2d', {willReadFrequently: true});
    }
    var context = BrakonWeb.readingContext;
    context.canvas.width = picture.width;
    context.canvas.height = picture.height;
    context.drawImage(picture, 0, 0);
    var image = context.getImageData(0, 0, picture.width, picture.height);
    HEAPU8.set(image.data, pixels);
  },

  // Full screen for the whole page, or back; 0 when the browser has none. The browser may still
  // refuse, which the player is told on the console, as the desktop game says nothing either.
  brakon_web_toggle_full_screen__sig: 'i',
  brakon_web_toggle_full_screen: function() {
    var page = document.documentElement;
    if (!document.fullscreenElement && !page.requestFullscreen) return 0;
    var request = document.fullscreenElement ? document.exitFullscreen()
                                              : page.requestFullscreen();
    request.catch(function(error) { out('Full screen is not available: ' + error.message); });
    return 1;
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
