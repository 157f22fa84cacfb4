! Writes the table of formatted and list-directed input cases: each case gives a format
! ("*" for list-directed), the input records, the iostat of the read and the values read.
! Before each read, integers hold -999, reals -999.0, logicals .false. and texts 'init'.
program format_read_cases
  use format_cases_io
  implicit none
  character(len=256) :: path
  character(len=40) :: real_inputs(40), int_inputs(18), logical_inputs(12)
  character(len=12) :: real_fmts(12), single_fmts(5)
  integer :: i, j

  call get_command_argument(1, path)
  call open_table(trim(path))

  real_inputs = [character(len=40) :: '   12345', '  12.345', '1.5', '  -1.5e2', '1.5d2', &
       '1.5+2', '1.5-2', '  1 2 3 ', '', 'abc', '1.2.3', '+.5', '-', '1e', 'inf', 'NaN', &
       '12345678', '1.0E+400', '-0', '.', '1.5E 2', '  1.5 ', '12345e-2', '-1e-400', '1,5', &
       '3.14159265358979323846', '0.1', '  +', '1E+02', '1.e1', '5.', '-.25', '1.5q2', &
       '0.000000000000000000001234', '99999999999999999999', 'Infinity', '-inf', '1.5D+02', &
       '1.0ee2', '2e0 x']
  real_fmts = [character(len=12) :: '(F8.3)', '(F10.0)', '(E12.4)', '(F8.0)', '(G12.5)', &
       '(1PF8.3)', '(-1PE12.3)', '(BZ,F8.3)', '(F3.1)', '(D10.2)', '(F30.2)', '(ES12.3)']
  do i = 1, size(real_fmts)
    do j = 1, size(real_inputs)
      call rd_r8(trim(real_fmts(i)), real_inputs(j))
    end do
  end do
  single_fmts = [character(len=12) :: '(F10.3)', '(E15.6)', '(F30.0)', '(F8.0)', '(F25.3)']
  do i = 1, size(single_fmts)
    do j = 1, size(real_inputs)
      call rd_r4(trim(single_fmts(i)), real_inputs(j))
    end do
  end do

  int_inputs = [character(len=40) :: '  123', '12 3', '-12', '+7', '12.5', 'abcde', '', &
       '99999999999', '-2147483648', '2147483648', ' 1 2 ', '   -0', '+', '1e3', '007', &
       '2147483647', ' - 5', '12,3']
  do j = 1, size(int_inputs)
    call rd_i('(I5)', int_inputs(j))
    call rd_i('(I11)', int_inputs(j))
    call rd_i('(BZ,I5)', int_inputs(j))
    call rd_i('(I2)', int_inputs(j))
  end do

  logical_inputs = [character(len=40) :: 'T', '.TRUE.', 'f', ' .false', 'x', '', 't123', &
       '.', '  F', '.T.', 'TRUE', '1']
  do j = 1, size(logical_inputs)
    call rd_l('(L1)', logical_inputs(j))
    call rd_l('(L7)', logical_inputs(j))
  end do

  call rd_a('(A5)', 'abcdefg', 3)
  call rd_a('(A5)', 'abcdefg', 5)
  call rd_a('(A5)', 'abcdefg', 8)
  call rd_a('(A3)', 'abcdefg', 5)
  call rd_a('(A)', 'hello world', 5)
  call rd_a('(A)', 'hello world', 20)
  call rd_a('(A)', '', 4)
  call rd_a('(A12)', 'ab', 6)
  call rd_a('(2X,A3)', 'abcdefg', 3)
  call rd_a('(T4,A)', 'abcdefg', 10)
  call rd_a('(A)', '  lead', 8)

  call mixed_cases()
  call list_cases()
  close(tab)

contains

  subroutine rd_r8(fmt, text)
    character(*), intent(in) :: fmt, text
    real(dp) :: x
    integer :: ios
    call begin_read1(fmt, text)
    x = -999.0_dp
    read(scr, fmt, iostat=ios) x
    call read_status(ios)
    call it_r8(x)
    call end_case()
  end subroutine

  subroutine rd_r4(fmt, text)
    character(*), intent(in) :: fmt, text
    real :: x
    integer :: ios
    call begin_read1(fmt, text)
    x = -999.0
    read(scr, fmt, iostat=ios) x
    call read_status(ios)
    call it_r4(x)
    call end_case()
  end subroutine

  subroutine rd_i(fmt, text)
    character(*), intent(in) :: fmt, text
    integer :: n
    integer :: ios
    call begin_read1(fmt, text)
    n = -999
    read(scr, fmt, iostat=ios) n
    call read_status(ios)
    call it_i(n)
    call end_case()
  end subroutine

  subroutine rd_l(fmt, text)
    character(*), intent(in) :: fmt, text
    logical :: v
    integer :: ios
    call begin_read1(fmt, text)
    v = .false.
    read(scr, fmt, iostat=ios) v
    call read_status(ios)
    call it_l(v)
    call end_case()
  end subroutine

  subroutine rd_a(fmt, text, n)
    character(*), intent(in) :: fmt, text
    integer, intent(in) :: n
    character(len=:), allocatable :: s
    integer :: ios
    allocate(character(len=n) :: s)
    call begin_read1(fmt, text)
    s(:) = 'init'
    read(scr, fmt, iostat=ios) s
    call read_status(ios)
    call it_a(s)
    call end_case()
  end subroutine

  subroutine mixed_cases()
    integer :: n(6), ios, k
    real(dp) :: x(3)
    real :: y(2)
    character(len=6) :: s
    logical :: l

    n = -999; x = -999.0_dp
    call begin_read('(3F10.4,2X,I5)', [character(len=40) :: '    1.5000   -2.2500 1000.1250     17'], 1)
    read(scr, '(3F10.4,2X,I5)', iostat=ios) x, n(1)
    call read_status(ios)
    do k = 1, 3
      call it_r8(x(k))
    end do
    call it_i(n(1))
    call end_case()

    n = -999
    call begin_read('(2I3)', [character(len=40) :: '  1  2  9', '  3  4'], 2)
    read(scr, '(2I3)', iostat=ios) n(1:4)
    call read_status(ios)
    do k = 1, 4
      call it_i(n(k))
    end do
    call end_case()

    n = -999
    call begin_read('(I3,/,I3)', [character(len=40) :: '  1  5', '  2'], 2)
    read(scr, '(I3,/,I3)', iostat=ios) n(1:2)
    call read_status(ios)
    call it_i(n(1)); call it_i(n(2))
    call end_case()

    n = -999
    call begin_read('(T5,I3,TL6,I2)', [character(len=40) :: 'abcd123xyz'], 1)
    read(scr, '(T5,I3,TL6,I2)', iostat=ios) n(1:2)
    call read_status(ios)
    call it_i(n(1)); call it_i(n(2))
    call end_case()

    n = -999
    call begin_read('(I2,3X,I2)', [character(len=40) :: '12abc34'], 1)
    read(scr, '(I2,3X,I2)', iostat=ios) n(1:2)
    call read_status(ios)
    call it_i(n(1)); call it_i(n(2))
    call end_case()

    n = -999
    call begin_read('(I5,I5)', [character(len=40) :: '    1'], 1)
    read(scr, '(I5,I5)', iostat=ios) n(1:2)
    call read_status(ios)
    call it_i(n(1)); call it_i(n(2))
    call end_case()

    n = -999
    call begin_read('(I3)', [character(len=40) :: '  1'], 1)
    read(scr, '(I3)', iostat=ios) n(1:2)
    call read_status(ios)
    call it_i(n(1)); call it_i(n(2))
    call end_case()

    n = -999
    call begin_read('(I3)', [character(len=40) :: ''], 0)
    read(scr, '(I3)', iostat=ios) n(1)
    call read_status(ios)
    call it_i(n(1))
    call end_case()

    n = -999; x = -999.0_dp; s = 'init'; l = .false.
    call begin_read('(I4,F8.3,A6,L3)', [character(len=40) :: '  -3   2.5  name  T'], 1)
    read(scr, '(I4,F8.3,A6,L3)', iostat=ios) n(1), x(1), s, l
    call read_status(ios)
    call it_i(n(1)); call it_r8(x(1)); call it_a(s); call it_l(l)
    call end_case()

    y = -999.0
    call begin_read('(2F5.1)', [character(len=40) :: '  1.5 2.25', ' 3.5'], 2)
    read(scr, '(2F5.1)', iostat=ios) y
    call read_status(ios)
    call it_r4(y(1)); call it_r4(y(2))
    call end_case()

    n = -999
    call begin_read("('xx',I3)", [character(len=40) :: 'ab 42'], 1)
    read(scr, "('xx',I3)", iostat=ios) n(1)
    call read_status(ios)
    call it_i(n(1))
    call end_case()

    n = -999
    call begin_read('(2(I2,1X))', [character(len=40) :: ' 1  2', ' 3  4', ' 5'], 3)
    read(scr, '(2(I2,1X))', iostat=ios) n(1:5)
    call read_status(ios)
    do k = 1, 5
      call it_i(n(k))
    end do
    call end_case()
  end subroutine

  subroutine list_cases()
    integer :: n(4), ios, k
    real(dp) :: x(3)
    real :: y(2)
    logical :: l(4)
    character(len=8) :: s(2)

    call ints3('1 2 3')
    call ints3('1,2,3')
    call ints3(' 1 , 2 , 3 ')
    call ints3('1, ,3')
    call ints3('1,,3')
    call ints3(',2,3')
    call ints3('3*7')
    call ints3('2*,5')
    call ints3('1 2*4')
    call ints3('1 2 /')
    call ints3('1/')
    call ints3('/')
    call ints3('1 x 3')
    call ints3('1.5 2 3')
    call ints3('1,2,3,4')
    call ints3('-1 +2 0')
    call ints3('1;2;3')
    call ints3('2*3*4')
    call ints3('1 2')
    call ints3('')
    call ints3('1e2 2 3')
    call ints3('99999999999 1 2')
    call ints3('1	2	3')

    n = -999
    call begin_read('*', [character(len=40) :: ''], 0)
    read(scr, *, iostat=ios) n(1:3)
    call read_status(ios)
    do k = 1, 3
      call it_i(n(k))
    end do
    call end_case()

    n = -999
    call begin_read('*', [character(len=40) :: '1 2', '3'], 2)
    read(scr, *, iostat=ios) n(1:3)
    call read_status(ios)
    do k = 1, 3
      call it_i(n(k))
    end do
    call end_case()

    n = -999
    call begin_read('*', [character(len=40) :: '1', '', '  2,', '3'], 4)
    read(scr, *, iostat=ios) n(1:3)
    call read_status(ios)
    do k = 1, 3
      call it_i(n(k))
    end do
    call end_case()

    call reals3('1.5 2.5e3 -1d-2')
    call reals3('1 2 3')
    call reals3('.5,-.5,+5.')
    call reals3('1.5+3 2*0.25')
    call reals3('1.0 abc 2')
    call reals3('0.1 1e-310 1e400')
    call reals3('inf -Infinity nan')
    call reals3('1.5,,')
    call reals3('3*')
    call reals3('1.5E+2, 2.5D-1 /')
    call reals3('1.2.3 1 1')

    y = -999.0
    call begin_read('*', [character(len=40) :: '0.1 16777217'], 1)
    read(scr, *, iostat=ios) y
    call read_status(ios)
    call it_r4(y(1)); call it_r4(y(2))
    call end_case()

    call logicals4('T F .true. .f.')
    call logicals4('t,f,tx,.False.')
    call logicals4('2*T 2*F')
    call logicals4('T x T T')
    call logicals4('T, ,F')

    call texts2("'abc' ""de""""f""")
    call texts2("'it''s' 'a b,c'")
    call texts2('abc def')
    call texts2('abc,def')
    call texts2("'abcdefghijk' short")
    call texts2("2*'xy'")
    call texts2("'ab, ,'")
    call texts2(", 'b'")

    s = 'init'
    call begin_read('*', [character(len=40) :: "'first", "second'"], 2)
    read(scr, *, iostat=ios) s(1)
    call read_status(ios)
    call it_a(s(1))
    call end_case()

    n = -999; x = -999.0_dp; s = 'init'; l = .false.
    call begin_read('*', [character(len=40) :: "7 'Fe' 1.25 T"], 1)
    read(scr, *, iostat=ios) n(1), s(1), x(1), l(1)
    call read_status(ios)
    call it_i(n(1)); call it_a(s(1)); call it_r8(x(1)); call it_l(l(1))
    call end_case()

  end subroutine

  subroutine ints3(text)
    character(*), intent(in) :: text
    integer :: n(3), ios, k
    n = -999
    call begin_read1('*', text)
    read(scr, *, iostat=ios) n
    call read_status(ios)
    do k = 1, 3
      call it_i(n(k))
    end do
    call end_case()
  end subroutine

  subroutine reals3(text)
    character(*), intent(in) :: text
    real(dp) :: x(3)
    integer :: ios, k
    x = -999.0_dp
    call begin_read1('*', text)
    read(scr, *, iostat=ios) x
    call read_status(ios)
    do k = 1, 3
      call it_r8(x(k))
    end do
    call end_case()
  end subroutine

  subroutine logicals4(text)
    character(*), intent(in) :: text
    logical :: l(4)
    integer :: ios, k
    l = .false.
    call begin_read1('*', text)
    read(scr, *, iostat=ios) l
    call read_status(ios)
    do k = 1, 4
      call it_l(l(k))
    end do
    call end_case()
  end subroutine

  subroutine texts2(text)
    character(*), intent(in) :: text
    character(len=8) :: s(2)
    integer :: ios, k
    s = 'init'
    call begin_read1('*', text)
    read(scr, *, iostat=ios) s
    call read_status(ios)
    do k = 1, 2
      call it_a(s(k))
    end do
    call end_case()
  end subroutine

end program format_read_cases
