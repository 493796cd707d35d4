// The game's life on a page, put at the start of brakon.js (--pre-js).
//
// The page calls Module.startGame() once the player has clicked (browsers let a page play
// sound only after that). The best results live in the browser's storage: its copy is mounted
// as the game's current directory before anything is loaded, and written back when the game
// ends, which is when the game saves them. When the game has ended, Module.onGameEnded(status,
// best) tells the page, with the best results as stored ({kills, points}, or null).

(function() {
  var saveDir = '/save';
  var scoreFile = saveDir + '/brakon.scores';
  var started = false;

  function report(what, error) {
    (Module['printErr'] || console.error)(what + ': ' + error);
  }

  function syncSaves(then) {
    FS.syncfs(false, function(error) {
      if (error) report('Unable to store the best results in the browser', error);
      if (then) then();
    });
  }

  // The score file is only ever overwritten in place, never created, so the browser's copy
  // starts as the empty one: four zero bytes.
  function mountSaves() {
    FS.mkdir(saveDir);
    FS.mount(IDBFS, {}, saveDir);
    addRunDependency('brakon-saves');
    FS.syncfs(true, function(error) {
      if (error) report('Unable to read the best results from the browser', error);
      FS.chdir(saveDir);
      if (!FS.analyzePath(scoreFile).exists) {
        FS.writeFile(scoreFile, new Uint8Array(4));
        syncSaves();
      }
      removeRunDependency('brakon-saves');
    });
  }

  // The score file: best kills and best points, big-endian 16-bit numbers.
  function storedBestResults() {
    try {
      var bytes = FS.readFile(scoreFile);
      if (bytes.length !== 4) return null;
      return {kills: bytes[0] << 8 | bytes[1], points: bytes[2] << 8 | bytes[3]};
    } catch (e) {
      return null;
    }
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], mountSaves);

  // The samples are decoded by Web Audio when the game loads them, from the packed bytes; the
  // packer's own decoding through audio elements is not needed.
  Module['noAudioDecoding'] = true;

  // Runs after the exit handler has saved the best results.
  var pageOnExit = Module['onExit'];
  Module['onExit'] = function(status) {
    if (pageOnExit) pageOnExit(status);
    syncSaves(function() {
      if (Module['onGameEnded']) Module['onGameEnded'](status, storedBestResults());
    });
  };

  // The frame loop returns to main long after main first gave control back to the page; the
  // process exit, with the exit handler, follows that return.
  function endProcess(status) {
    try {
      _emscripten_force_exit(status);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  }

  Module['startGame'] = function() {
    if (started) return;
    started = true;
    callMain(Module['arguments'] || []);
    if (Asyncify.currData) {
      Asyncify.whenDone().then(endProcess, function(error) {
        report('The game stopped', error);
      });
    }
  };

  // Closing the tab is closing the game's window: the sleeping game is woken to see it, end its
  // frame and save.
  window.addEventListener('pagehide', function() {
    if (!started || BrakonWeb.closing) return;
    BrakonWeb.closing = true;
    if (BrakonWeb.wake) BrakonWeb.wake();
  });
})();
