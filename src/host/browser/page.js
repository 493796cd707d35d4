// The page's side of src/host/browser/page.cpp: the functions the game calls when it runs in a
// browser. Linked into brakon.js with --js-library.

mergeInto(LibraryManager.library, {
  // State shared with the page's start and end (src/host/browser/runtime.js).
  // emscripten_force_exit ends the process when main has returned, whatever still keeps the
  // page's runtime alive.
  $BrakonWeb__deps: ['emscripten_force_exit', '$SDL', '$Browser', '$BrakonScores'],
  // Emscripten's SDL numbers file handles by their place in a list and drops free places from
  // its end, the never used first one included: after the first file the next handle would be 0,
  // which reads as NULL (and the screenshot would fail). The first place is kept taken.
  // The frames are opaque, and a canvas without alpha takes them a little faster; its drawing
  // context is made so before Emscripten's SDL asks for one, which then gets the same.
  // The pointer is nowhere over the game until the first touch or mouse move, so the game's
  // cursor, drawn where the pointer is, stays out of sight until then (and not in the corner).
  $BrakonWeb__postset: 'addOnPreRun(function() {' +
                       '  SDL.rwops[0] = {};' +
                       '  Browser.mouseX = Browser.mouseY = BrakonWeb.pointerAwayPx;' +
                       '  BrakonWeb.frameContext = Module["canvas"].getContext("2d", {alpha: false});' +
                       '});',
  $BrakonWeb: {
    // Resumes the sleeping game at once; null while the game runs.
    wake: null,
    // Whether the game sleeps until input arrives, rather than until the next frame.
    waitingForInput: false,
    // The canvas's drawing context.
    frameContext: null,
    // Where pictures are decoded and read.
    readingContext: null,
    // Decoded pictures by path, so that a new game's playfield needs no decoding.
    pictures: {},
    // The frames shown so far; the page's tests wait on it.
    framesShown: 0,
    // Where the pointer is before it first comes: far enough off the picture that the cursor
    // drawn around it is all outside.
    pointerAwayPx: -100,

    // A string of the program's memory (UTF-8, ended by a zero byte).
    text: function(pointer) {
      var end = pointer;
      while (HEAPU8[end]) ++end;
      return new TextDecoder().decode(HEAPU8.subarray(pointer, end));
    },

    // Sleeps until wake() is called, which resume() is handed to.
    sleep: function(arrange) {
      Asyncify.handleSleep(function(wakeUp) {
        var woken = false;
        BrakonWeb.wake = function() {
          if (woken) return;
          woken = true;
          BrakonWeb.wake = null;
          BrakonWeb.waitingForInput = false;
          wakeUp();
        };
        arrange(BrakonWeb.wake);
      });
    },

    // Input reached the page. SDL's own listeners queue it in the same dispatch, perhaps after
    // this one, so the game looks once they all have.
    inputArrived: function() {
      if (!BrakonWeb.waitingForInput || BrakonWeb.inputPending) return;
      BrakonWeb.inputPending = true;
      setTimeout(function() {
        BrakonWeb.inputPending = false;
        if (BrakonWeb.waitingForInput && BrakonWeb.wake) BrakonWeb.wake();
      }, 0);
    },
    inputPending: false,
  },

  // The game's ways of giving control back to the page: until the page's next frame, so the
  // game draws as often as the screen shows a picture, or until the page receives input.
  brakon_web_sleep_until_frame__deps: ['$BrakonWeb'],
  brakon_web_sleep_until_frame__sig: 'v',
  brakon_web_sleep_until_frame: function() {
    BrakonWeb.sleep(function(resume) { requestAnimationFrame(resume); });
  },

  brakon_web_sleep_until_input__deps: ['$BrakonWeb'],
  brakon_web_sleep_until_input__sig: 'v',
  brakon_web_sleep_until_input: function() {
    BrakonWeb.sleep(function() {
      if (!BrakonWeb.inputListening) {
        BrakonWeb.inputListening = true;
        ['keydown', 'keyup', 'mousedown', 'mouseup', 'mousemove', 'touchstart', 'touchend',
         'touchmove'].forEach(function(type) {
          window.addEventListener(type, BrakonWeb.inputArrived, true);
        });
      }
      BrakonWeb.waitingForInput = true;
    });
  },

  // Emscripten's SDL ends its sound by pausing the channels; the browser's sound device would
  // go on running, and waking the page, for nothing.
  brakon_web_sound_off__deps: ['$SDL'],
  brakon_web_sound_off__sig: 'v',
  brakon_web_sound_off: function() {
    if (SDL.audioContext && SDL.audioContext.state === 'running') {
      SDL.audioContext.suspend().catch(function() {});
    }
  },

  brakon_web_forget_unload__deps: ['$SDL'],
  brakon_web_forget_unload__sig: 'v',
  brakon_web_forget_unload: function() {
    window.removeEventListener('unload', SDL.receiveEvent);
  },

  // The stored best results, kept as the text of their bytes in hexadecimal, under the score
  // file's name. Absent until the first save: the page's copy then starts as the empty record.
  $BrakonScores__deps: ['$FS'],
  $BrakonScores: {
    key: 'brakon.scores',
    // The browser's storage, or null with the reason in `problem` when the page may not use it
    // (site data blocked, a private mode without storage).
    storage: function() {
      try {
        var storage = window.localStorage;
        storage.getItem(BrakonScores.key);
        return storage;
      } catch (error) {
        BrakonScores.problem = BrakonScores.problem || error;
        return null;
      }
    },
    problem: null,
    // The page says once, as a warning, why the best results are not kept (runtime.js sends
    // what the game itself then reports about its score file to the console as information).
    warned: false,
    warnOnce: function(text) {
      if (BrakonScores.warned) return;
      BrakonScores.warned = true;
      console.warn(text);
    },
    reasonOf: function(error) {
      return error && error.name ? error.name + ': ' + error.message : String(error);
    },
    // How the last attempt to store the results went: null before any, else true or the error.
    lastStore: null,
    // Whether the storage holds a value that is no record: longer than one, as a score file of
    // more than four bytes is. It is never written over (a save writes four bytes in place,
    // which leaves such a file no record either) and costs a save nothing but reading it.
    // Values too short or malformed to be a record read as none, and the save makes them one.
    notRecord: false,
    recordLength: 8,
    // The bytes of the stored record (the empty record when there is none), or null when the
    // storage cannot be used. A value that is no record reads as five bytes: a score file that
    // holds no record.
    read: function() {
      var storage = BrakonScores.storage();
      if (!storage) return null;
      var text = storage.getItem(BrakonScores.key);
      BrakonScores.notRecord = text !== null && text.length > BrakonScores.recordLength;
      if (BrakonScores.notRecord) {
        BrakonScores.warnOnce('Best results cannot be kept in this browser: the stored value is ' +
                              'not a best result (' + text.length + ' characters under \'' +
                              BrakonScores.key + '\').');
        return new Uint8Array(5);
      }
      if (text === null || !/^[0-9a-f]{8}$/.test(text)) return new Uint8Array(4);
      var bytes = new Uint8Array(4);
      for (var i = 0; i < bytes.length; ++i) bytes[i] = parseInt(text.substr(2 * i, 2), 16);
      return bytes;
    },
    write: function(bytes) {
      var storage = BrakonScores.storage();
      if (!storage) return false;
      var text = '';
      for (var i = 0; i < bytes.length; ++i) text += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
      try {
        storage.setItem(BrakonScores.key, text);
        BrakonScores.lastStore = true;
        return true;
      } catch (error) {
        BrakonScores.lastStore = error;
        BrakonScores.warnOnce('This game\'s result could not be stored in this browser (' +
                              BrakonScores.reasonOf(error) + ').');
        return false;
      }
    },
    pathOf: function(fd) {
      return FS.getPath(FS.getStream(fd).node);
    },
  },

  brakon_web_scores_from_storage__deps: ['$BrakonScores', '$FS'],
  brakon_web_scores_from_storage__sig: 'ii',
  brakon_web_scores_from_storage: function(fd) {
    var bytes = BrakonScores.read();
    if (!bytes || BrakonScores.notRecord) return 0;
    FS.writeFile(BrakonScores.pathOf(fd), bytes);
    return 1;
  },

  brakon_web_scores_to_storage__deps: ['$BrakonScores', '$FS'],
  brakon_web_scores_to_storage__sig: 'ii',
  brakon_web_scores_to_storage: function(fd) {
    return BrakonScores.write(FS.readFile(BrakonScores.pathOf(fd))) ? 1 : 0;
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
    Module['framesShown'] = ++BrakonWeb.framesShown;
  },

  // A picture of the page's file system by its path, decoded by the browser (the game sleeps
  // meanwhile): its size, or 0 when there is no such picture. Its pixels are then read on a
  // canvas made for reading.
  brakon_web_image_size__deps: ['$BrakonWeb', '$FS'],
  brakon_web_image_size__sig: 'iii',
  brakon_web_image_size: function(path, size) {
    var name = BrakonWeb.text(path);
    // Every call goes through handleSleep, which also ends the game's resumption after a sleep.
    return Asyncify.handleSleep(function(wakeUp) {
      var found = function(picture) {
        HEAP32[size >> 2] = picture.width;
        HEAP32[(size >> 2) + 1] = picture.height;
        wakeUp(1);
      };
      if (BrakonWeb.pictures[name]) return found(BrakonWeb.pictures[name]);
      var bytes;
      try {
        bytes = FS.readFile(name);
      } catch (error) {
        return wakeUp(0);
      }
      createImageBitmap(new Blob([bytes]), {premultiplyAlpha: 'none',
                                            colorSpaceConversion: 'none'}).then(function(bitmap) {
        if (!BrakonWeb.readingContext) {
          BrakonWeb.readingContext =
              document.createElement('canvas').getContext('2d', {willReadFrequently: true});
        }
        var context = BrakonWeb.readingContext;
        context.canvas.width = bitmap.width;
        context.canvas.height = bitmap.height;
        context.clearRect(0, 0, bitmap.width, bitmap.height);
        context.drawImage(bitmap, 0, 0);
        BrakonWeb.pictures[name] = context.getImageData(0, 0, bitmap.width, bitmap.height);
        bitmap.close();
        found(BrakonWeb.pictures[name]);
      }, function() {
        wakeUp(0);
      });
    });
  },

  brakon_web_image_pixels__deps: ['$BrakonWeb'],
  brakon_web_image_pixels__sig: 'vii',
  brakon_web_image_pixels: function(path, pixels) {
    HEAPU8.set(BrakonWeb.pictures[BrakonWeb.text(path)].data, pixels);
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
    var name = new TextEncoder().encode(entry && entry.filename ? entry.filename : '');
    var length = Math.min(name.length, size - 1);
    HEAPU8.set(name.subarray(0, length), buffer);
    HEAPU8[buffer + length] = 0;
  },

  // The file, as it is now, handed to the browser as a download under its own name.
  brakon_web_offer_download__deps: ['$BrakonWeb', '$FS', '$PATH'],
  brakon_web_offer_download__sig: 'vii',
  brakon_web_offer_download: function(path, mimeType) {
    var name = BrakonWeb.text(path);
    var blob = new Blob([FS.readFile(name)], {type: BrakonWeb.text(mimeType)});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = PATH.basename(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  },
});
