! Expected listing (and summary) lines of the global-parameter block of one pattern, for the
! cases of PatternData.GlobalParameterBlocksAsTheLayoutsWriteThem. Background coefficient k
! (k = 0, 1, ...) has the value (k - 5) * 1.25 and the codeword 10 (k + 2) + 1 when k is a
! multiple of 3, else 0.
! Regenerate in this directory: gfortran expected_globals.f90 -o /tmp/expected_globals && /tmp/expected_globals
program expected_globals
  implicit none
  integer :: o, s, k
  real :: b(0:23), c(0:23)
  do k = 0, 23
    b(k) = real(k - 5) * 1.25
    c(k) = 0.0
    if (mod(k, 3) == 0) c(k) = real(10 * (k + 2) + 1)
  end do

  ! X-ray, refined wavelength, microabsorption, polynomial background
  call open_case('xray')
  call zero_line(-0.0125, 11.0)
  write(s,'(a)') ' => Wavelength is refined'
  write(o,'(a,f9.6,f8.2)') ' => Refined Wavelength: ', 1.5406, 21.0
  write(s,'(a)') ' => Microabsorption is refined'
  write(o,'(a,3(f8.4,f8.2))') ' => Microabsorption parameters P0,Cp,Tau: ', 0.85, 31.0, 0.1, 0.0, 2.5, 41.0
  call origin_lines(40.0)
  write(o,'(a,2f8.2,/,a,2f8.2)') ' => Displacement peak-shift parameter and code: ', 0.12, 51.0, &
       ' => Transparency peak-shift parameter and code: ', -0.05, 0.0
  call close_case()

  ! neutron (Debye-Scherrer), twelve polynomial coefficients
  call open_case('neutron3')
  call zero_line(0.0, 0.0)
  call origin_lines(55.5)
  write(o,'(6e15.6)') b(6:11)
  write(o,'(6f12.2)') c(6:11)
  call ds_lines()
  call close_case()

  call open_case('fourier4')
  call zero_line(0.0, 0.0)
  write(o,'(a)') ' => Background parameters and codes for cosine Fourier series ==>'
  do k = 0, 12, 6
    write(o,'(6e12.5)') b(k:k+5)
    write(o,'(6f12.2)') c(k:k+5)
  end do
  call ds_lines()
  call close_case()

  call open_case('cheb5')
  call zero_line(0.0, 0.0)
  write(o,'(a)') ' => Background parameters and codes for Chebychev polynomials ==>'
  do k = 0, 18, 6
    write(o,'(6f12.5)') b(k:k+5)
    write(o,'(6f12.2)') c(k:k+5)
  end do
  call ds_lines()
  call close_case()

  call open_case('debye1')
  call zero_line(0.0, 0.0)
  write(o,'(a)') ' => Background Polynomial parameters and codes ==>'
  write(o,'(a)') ''
  write(o,'(6e12.5)') b(0:5)
  write(o,'(6f12.2)') c(0:5)
  write(o,'(a)') ' => Background Bc(i) parameters and codes ==>'
  write(o,'(a)') ''
  write(o,'(6e12.5)') b(12:17)
  write(o,'(6f12.2)') c(12:17)
  write(o,'(a)') ' => Background D(i) parameters and codes ==>'
  write(o,'(a)') ''
  write(o,'(6e12.5)') b(18:23)
  write(o,'(6f12.2)') c(18:23)
  call ds_lines()
  call close_case()

  call open_case('file1')
  call zero_line(0.0, 0.0)
  write(o,'(a)') ''
  write(o,'(a)') ' => Background read from file and transformed according to:'
  write(o,'(a)') '    Back(2q) = a * BackRead[ (1+c)*2q+d ] + b'
  write(o,'(a)') ''
  write(o,'(a)') ' => Background coefficients a,b,c,d and codes ==>'
  write(o,'(a)') ''
  write(o,'(10x,4f12.6)') b(0:3)
  write(o,'(10x,4f12.2)') c(0:3)
  call ds_lines()
  call close_case()

  call open_case('filter2')
  call zero_line(0.0, 0.0)
  write(o,'(a,f8.2)') ' => Window for Fourier filtering :', 2.5
  write(s,'(a,f8.2)') ' => Window for Fourier filtering :', 2.5
  call ds_lines()
  call close_case()

  ! time of flight, thermal form, spline background (no coefficient block)
  call open_case('tof10')
  call zero_line(-3.75, 11.0)
  write(o,'(a,2f10.3,/,a,2f10.3,/,a,f10.3)') ' => D-spacing to T.O.F. coefficient dtt1 and code: ', 7450.25, 21.0, &
       ' => D-spacing to T.O.F. coefficient dtt2 and code: ', -2.5, 0.0, &
       ' => T.O.F. 2theta average detector angle      : ', 145.0
  write(o,'(5(a,2f10.3,/))') ' => T.O.F. Zero for Thermal spectrum and code : ', 1.5, 31.0, &
       ' => D-spacing to T.O.F. coefficient 1 and code: ', 7300.5, 41.0, &
       ' => D-spacing to T.O.F. coefficient 2 and code: ', -1.25, 0.0, &
       ' => Cross-over position in s=1/d      and code: ', 0.375, 51.0, &
       ' => Width of the cross-over region    and code: ', 0.0625, 0.0
  call close_case()

  ! energy dispersive, background points given positive (no coefficient block)
  call open_case('energy')
  call zero_line(0.25, 0.0)
  write(o,'(a,2f10.3,/,a,2f10.3,/,a,f10.3)') ' =>    s=1/d to Energy(Kev) coefficient dtt1 and code: ', 36.5, 0.0, &
       ' =>    s=1/d to Energy(Kev) coefficient dtt2 and code: ', 0.125, 0.0, &
       ' => X-rays Energy Dispersive 2theta detector angle: ', 12.5
  call close_case()

contains

  subroutine open_case(name)
    character(len=*), intent(in) :: name
    open(newunit=o, file='globals_'//name//'.out', status='replace')
    open(newunit=s, file='globals_'//name//'.sum', status='replace')
  end subroutine

  subroutine close_case()
    close(o)
    close(s)
  end subroutine

  subroutine zero_line(zero, code)
    real, intent(in) :: zero, code
    write(o,'(a,/,a,2f10.4)') ' => Global parameters and codes ==>', ' => Zero-point: ', zero, code
  end subroutine

  subroutine origin_lines(bkpos)
    real, intent(in) :: bkpos
    write(o,'(a,/,a,f8.3,a,/,6e12.5,/,6f12.2)') ' => Background parameters and codes ==>', &
         ' => Origin of polynomial at 2theta/TOF/E(KeV): ', bkpos, '  ', b(0:5), c(0:5)
  end subroutine

  subroutine ds_lines()
    write(o,'(a,2f8.2,/,a,2f8.2)') ' => Perpendicular Displacement parameter and code: ', 0.12, 51.0, &
         ' => Parallel      Displacement parameter and code: ', -0.05, 0.0
  end subroutine

end program
