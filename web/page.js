// The page around the game: loads brakon.js, keeps the whole picture in the window, starts the
// game on the first click or tap (which also lets the browser play its sounds), turns touches
// into the game's mouse buttons and, when the game has ended, shows a page that says so in the
// place of the picture, with what became of the best results.
(function() {
  'use strict';

  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('overlay');
  var overlayText = document.getElementById('overlay-text');
  var ended = document.getElementById('ended');
  var best = document.getElementById('best');
  var controls = document.getElementById('controls');
  var play = document.getElementById('play');

  var gameWidth = 640;
  var gameHeight = 480;

  // The largest whole-number enlargement that fits the window with the controls under it, or
  // the whole screen in full screen, where they are hidden. Where not even the picture alone
  // fits, it is shrunk to the largest size that does, in whole device pixels (a quarter of the
  // width keeps the height whole too), drawn without smoothing; the controls then follow below.
  // A window too low for the controls under the picture (a phone held sideways) has them beside
  // it instead, where that costs the picture nothing.
  var besideMinPx = 195;
  var besideGapPx = 16;
  var belowHeight = 0;

  function fitted(room) {
    if (room >= 1) return Math.floor(room);
    var quarters = gameWidth / 4 * (window.devicePixelRatio || 1);
    return Math.max(Math.floor(room * quarters), 1) / quarters;
  }

  function fitToWindow() {
    var width = document.documentElement.clientWidth || window.innerWidth;
    var height = window.innerHeight;
    var beside = play.classList.contains('beside');
    if (!beside) belowHeight = controls.offsetHeight;
    var spare = document.fullscreenElement ? 0 : belowHeight + 16;
    var withControls = Math.min(width / gameWidth, (height - spare) / gameHeight);
    var alone = Math.min(width / gameWidth, height / gameHeight);
    var scale = withControls >= 1 ? Math.floor(withControls) : alone >= 1 ? 1 : fitted(alone);
    var side = Math.min((width - besideMinPx - besideGapPx) / gameWidth, height / gameHeight);
    beside = !document.fullscreenElement && withControls < 1 && width > height && side > 0 &&
             fitted(side) >= scale;
    if (beside) scale = fitted(side);
    play.classList.toggle('beside', beside);
    var root = document.documentElement.style;
    root.setProperty('--width', gameWidth * scale + 'px');
    root.setProperty('--height', gameHeight * scale + 'px');
    root.setProperty('--side', width - gameWidth * scale - besideGapPx + 'px');
    root.setProperty('--gap', besideGapPx + 'px');
  }
  window.addEventListener('resize', fitToWindow);
  document.addEventListener('fullscreenchange', fitToWindow);
  // A scroll bar coming or going changes the room without resizing the window.
  if (window.ResizeObserver) new ResizeObserver(fitToWindow).observe(document.documentElement);
  fitToWindow();

  function plural(count, one, many) {
    return count + ' ' + (count === 1 ? one : many);
  }

  function describe(game) {
    return plural(game.kills, 'kill', 'kills') + ', ' + plural(game.points, 'point', 'points');
  }

  // What became of the best results, as the browser's storage has them now.
  function resultsText(results) {
    if (results.kept === 'unavailable') return 'Best results cannot be kept in this browser.';
    if (results.kept === 'not a record') {
      return 'Best results cannot be kept in this browser: the stored value is not a best result.';
    }
    var bestText = results.best ? 'Best game in this browser: ' + describe(results.best) + '.' : '';
    if (results.kept === 'failed') {
      return 'This game\'s result could not be stored in this browser.' +
             (bestText ? ' ' + bestText : '');
    }
    return bestText;
  }

  // The game's picture and its controls give way to the ended page, back out of full screen.
  function showEnded(results) {
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    stage.hidden = true;
    controls.hidden = true;
    play.hidden = true;
    best.textContent = resultsText(results);
    best.hidden = best.textContent === '';
    ended.hidden = false;
    document.getElementById('reload').focus();
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    overlay.hidden = true;
    document.getElementById('unsupported').hidden = false;
    return;
  }

  // The right button throws grenades, so the game has no context menu, nor the overlay over it
  // before the start; F10 and F11 are the game's keys, not the browser's.
  stage.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  document.addEventListener('keydown', function(event) {
    if (event.key === 'F10' || event.key === 'F11') event.preventDefault();
  });

  // Touch: the first finger is the mouse. It shoots where it touches, as the left button does,
  // and moves the game's cursor; held still for half a second it throws a grenade there, as the
  // right button does. Further fingers are ignored. The game sees only mouse events: Emscripten's
  // SDL never gets the touches, which would shoot a second time.
  var holdMs = 500;
  var stillPx = 12;
  var finger = null;

  function mouse(type, button, x, y) {
    canvas.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, button: button,
      buttons: type === 'mouseup' ? 0 : 1 << button, clientX: x, clientY: y,
    }));
  }

  function fingerOf(list) {
    for (var i = 0; finger && i < list.length; ++i) {
      if (list[i].identifier === finger.id) return list[i];
    }
    return null;
  }

  function throwGrenade() {
    finger.timer = null;
    mouse('mousedown', 2, finger.startX, finger.startY);
    mouse('mouseup', 2, finger.startX, finger.startY);
  }

  stage.addEventListener('touchstart', function(event) {
    if (event.target !== canvas) return;
    event.preventDefault();
    event.stopPropagation();
    if (finger) return;
    var touch = event.changedTouches[0];
    finger = {id: touch.identifier, startX: touch.clientX, startY: touch.clientY, timer: null};
    mouse('mousemove', 0, touch.clientX, touch.clientY);
    mouse('mousedown', 0, touch.clientX, touch.clientY);
    finger.timer = setTimeout(throwGrenade, holdMs);
  }, {capture: true, passive: false});

  stage.addEventListener('touchmove', function(event) {
    if (event.target !== canvas) return;
    event.preventDefault();
    event.stopPropagation();
    var touch = fingerOf(event.changedTouches);
    if (!touch) return;
    if (finger.timer && Math.hypot(touch.clientX - finger.startX,
                                   touch.clientY - finger.startY) > stillPx) {
      clearTimeout(finger.timer);
      finger.timer = null;
    }
    mouse('mousemove', 0, touch.clientX, touch.clientY);
  }, {capture: true, passive: false});

  function fingerLifted(event) {
    if (event.target !== canvas) return;
    event.preventDefault();
    event.stopPropagation();
    var touch = fingerOf(event.changedTouches);
    if (!touch) return;
    if (finger.timer) clearTimeout(finger.timer);
    finger = null;
    mouse('mouseup', 0, touch.clientX, touch.clientY);
  }
  stage.addEventListener('touchend', fingerLifted, {capture: true, passive: false});
  stage.addEventListener('touchcancel', fingerLifted, {capture: true, passive: false});

  // A screen whose main pointer is a finger.
  function touchScreen() {
    return window.matchMedia ? window.matchMedia('(pointer: coarse)').matches
                             : navigator.maxTouchPoints > 0;
  }

  function start() {
    if (!overlay.classList.contains('ready')) return;
    overlay.hidden = true;
    canvas.focus();
    window.Module.startGame();
  }

  window.Module = {
    canvas: canvas,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.error(text); },
    onRuntimeInitialized: function() {
      overlayText.textContent = touchScreen() ? 'Tap to start' : 'Click to start';
      overlay.classList.add('ready');
    },
    onGameEnded: function(status, results) {
      canvas.style.cursor = '';
      showEnded(results);
    },
    onAbort: function() {
      overlay.hidden = false;
      overlay.classList.remove('ready');
      overlayText.textContent = 'The game could not be started.';
    },
  };

  overlay.addEventListener('click', start);
  overlay.addEventListener('keydown', function(event) {
    if (event.key === 'Enter' || event.key === ' ') start();
  });
  document.getElementById('reload').addEventListener('click', function() {
    window.location.reload();
  });

  var script = document.createElement('script');
  script.src = 'brakon.js';
  script.onerror = function() {
    overlayText.textContent = 'The game could not be loaded.';
  };
  document.body.appendChild(script);

  // After one visit the page and the game are kept by the browser, for playing with no network
  // and from a phone's home screen (service-worker.js). A page keeps the build it was opened
  // with; the worker says when a newer one is ready, which a reload then opens.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.onmessage = function(event) {
      if (event.data && event.data.brakon === 'newer build ready') {
        document.getElementById('update').hidden = false;
      }
    };
    navigator.serviceWorker.register('service-worker.js').catch(function() {});
  }
})();
