// A minimal browser client of the web API: it logs in, lists rooms, users
// and messages, posts and shares into the selected room and shows the
// events it receives. Everything it gets is written into the page.
(function () {
    'use strict';

    var selectedRoomId = null;
    var eventSocket = null;

    function byId(id) {
        return document.getElementById(id);
    }

    function showStatus(id, answer) {
        var element = byId(id);
        element.textContent = String(answer.httpStatusCode) + (answer.errorText ? ' ' + answer.errorText : '');
        element.className = answer.httpStatusCode === 200 ? '' : 'failed';
    }

    function fillList(id, items, text) {
        var list = byId(id);
        list.textContent = '';
        items.forEach(function (item) {
            var entry = document.createElement('li');
            entry.textContent = text(item);
            list.appendChild(entry);
        });
        return list;
    }

    // The answer's JSON, or one of our own when the body is none.
    function api(method, path, body, contentType) {
        var options = { method: method, credentials: 'same-origin', headers: {} };
        if (body !== undefined) {
            options.body = body;
            if (contentType)
                options.headers['Content-Type'] = contentType;
        }
        return fetch('/api/v1/' + path, options).then(function (response) {
            return response.json().catch(function () {
                return { httpStatusCode: response.status, errorText: 'No JSON answer' };
            });
        });
    }

    function loadMessages() {
        return api('GET', 'rooms/' + selectedRoomId + '/messages').then(function (answer) {
            fillList('messages', answer.messages || [], function (message) {
                return message.messageId + ' ' + message.text + (message.attachments || []).map(function (attachment) {
                    return ' [' + attachment.fileName + ' ' + attachment.fileSize + ' ' + attachment.attachmentState + ']';
                }).join('');
            });
        });
    }

    function selectRoom(roomId) {
        selectedRoomId = roomId;
        Array.prototype.forEach.call(byId('rooms').children, function (entry) {
            entry.classList.toggle('selected', entry.dataset.roomId === String(roomId));
        });
        return loadMessages();
    }

    function loadRooms() {
        return api('GET', 'rooms').then(function (answer) {
            var rooms = answer.rooms || [];
            var list = fillList('rooms', rooms, function (room) {
                return room.roomId + ' ' + room.displayName;
            });
            rooms.forEach(function (room, i) {
                list.children[i].dataset.roomId = String(room.roomId);
                list.children[i].addEventListener('click', function () {
                    selectRoom(room.roomId);
                });
            });
            if (rooms.length > 0)
                return selectRoom(rooms[0].roomId);
        });
    }

    function loadUsers() {
        return api('GET', 'users').then(function (answer) {
            fillList('users', answer.users || [], function (user) {
                return user.userId + ' ' + user.userName;
            });
        });
    }

    function openEvents() {
        var scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
        eventSocket = new WebSocket(scheme + location.host + '/api/v1/events');
        eventSocket.onopen = function () {
            byId('event-state').textContent = 'open';
        };
        eventSocket.onclose = function (event) {
            byId('event-state').textContent = 'closed ' + event.code;
        };
        eventSocket.onmessage = function (event) {
            var entry = document.createElement('li');
            entry.textContent = event.data;
            byId('events').appendChild(entry);
        };
    }

    function logIn(event) {
        event.preventDefault();
        var credentials = { userName: byId('user-name').value, password: byId('password').value };
        api('POST', 'login', JSON.stringify(credentials), 'application/json').then(function (answer) {
            showStatus('login-status', answer);
            if (answer.httpStatusCode !== 200)
                return;
            byId('workspace').hidden = false;
            openEvents();
            return Promise.all([loadRooms(), loadUsers()]);
        });
    }

    function post(event) {
        event.preventDefault();
        var text = byId('message-text').value;
        api('POST', 'rooms/' + selectedRoomId + '/messages', JSON.stringify({ content: text }), 'application/json')
            .then(function (answer) {
                showStatus('post-status', answer);
                return loadMessages();
            });
    }

    // The message goes as a JSON part next to the file part; the browser sets
    // the multipart content type itself. A blob part carries a file name,
    // "blob" unless one is given: the empty name keeps the server from
    // taking the message for a file.
    function share(event) {
        event.preventDefault();
        var file = byId('share-file').files[0];
        var form = new FormData();
        form.append('message', new Blob([JSON.stringify({ content: 'Shared ' + (file ? file.name : 'nothing') })],
                                        { type: 'application/json' }), '');
        if (file)
            form.append('file', file, file.name);
        api('POST', 'share-files?roomId=' + selectedRoomId, form).then(function (answer) {
            showStatus('share-status', answer);
            return loadMessages();
        });
    }

    document.addEventListener('DOMContentLoaded', function () {
        byId('login-form').addEventListener('submit', logIn);
        byId('post-form').addEventListener('submit', post);
        byId('share-form').addEventListener('submit', share);
    });
})();
